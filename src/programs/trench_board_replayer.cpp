// trench-board-replayer: the score board's replay process (started by trench-board, not
// by people). It reads tapes from standard input and writes each one's verdict to
// standard output, as length-prefixed records, until its input ends. Its memory is held
// to a bound of its own, so a replay that would take more fails here alone.
//   trench-board-replayer SHARE_DIR MAX_READS VERIFY_SECONDS MEMORY_BYTES
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "board/default_files.h"
#include "board/verdict_wire.h"
#include "board/verify.h"
#include "platform/native/process_start.h"
#include "platform/tapes/tape.h"

namespace {

std::uint64_t whole(std::string_view text) {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The sanitizers reserve far more address space than the program uses.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limit_memory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool limit_memory = false;
#else
constexpr bool limit_memory = true;
#endif
#else
constexpr bool limit_memory = true;
#endif

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-board-replayer");
  if (argc != 5) {
    std::fprintf(stderr, "trench-board-replayer: started by trench-board only\n");
    return 2;
  }
  std::string problem;
  const auto defaults = board::default_files(argv[1], problem);
  if (!defaults) {
    std::fprintf(stderr, "trench-board-replayer: %s\n", problem.c_str());
    return 1;
  }
  const board::ReplayBounds bounds{whole(argv[2]), std::chrono::seconds(whole(argv[3]))};
  if (limit_memory) {
    const rlim_t bytes = whole(argv[4]);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  }
  while (const std::optional<std::string> tape =
             board::read_record(STDIN_FILENO, platform::max_tape_bytes)) {
    const board::Verdict verdict = board::verify_tape(*tape, *defaults, bounds);
    if (!board::write_record(STDOUT_FILENO, board::verdict_record(verdict))) return 1;
  }
  return 0;
}
