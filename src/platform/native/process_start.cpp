#include "platform/native/process_start.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace platform::native {

int x87_precision_bits() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  constexpr int bits_of_precision_control[] = {24, 0, 53, 64};  // 1 is reserved
  return bits_of_precision_control[(control >> 8) & 3];
#else
  return 64;
#endif
}

void prepare_process(const char* program) {
#ifdef SIGXFSZ
  // A write past a file size limit (RLIMIT_FSIZE) then fails with EFBIG, as on a full
  // disk, instead of ending the program: every writer's rollback keeps its file whole.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
  // A GUI program gets no console; started from one, with nothing redirected, it writes
  // its help and its messages there.
  if (::GetStdHandle(STD_ERROR_HANDLE) == nullptr && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (const int bits = x87_precision_bits(); bits != 64) {
    std::fprintf(stderr, "%s: the x87 unit computes with %d bits, not 64: this build cannot play\n",
                 program, bits);
    std::exit(1);  // NOLINT(concurrency-mt-unsafe): the program's first step, on its one thread
  }
}

bool standard_error_is_seen() {
#ifdef _WIN32
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE;
#else
  return true;
#endif
}

}  // namespace platform::native
