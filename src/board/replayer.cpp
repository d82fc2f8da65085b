/*
 * Keeps one child process and talks to it over two pipes, a tape going in and a verdict record
 * coming out. verify() starts a child when `pid_` is -1; an exchange that fails goes through
 * end(), which reaps the child and sets `pid_` back to -1, so the next call starts afresh. `to_`
 * and `from_` are open only while `pid_` holds a child.
 */
#include "board/replayer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "board/verdict_wire.h"

namespace board {
namespace {

// A verdict is a few names and digests: far less than this.
constexpr std::size_t max_verdict_bytes = 1 << 20;

Verdict failed(VerdictKind kind, std::string reason) { return {kind, std::move(reason), {}}; }

}  // namespace

bool Replayer::start(std::string& problem) {
  int input[2];
  int output[2];
  // Close-on-exec keeps these ends out of children started by other threads: one holding a copy of
  // the writing end would keep this child from seeing its input end. The dup2 copies below do not
  // carry the flag, so they survive the exec.
  if (::pipe2(input, O_CLOEXEC) != 0) {
    problem = std::generic_category().message(errno);
    return false;
  }
  if (::pipe2(output, O_CLOEXEC) != 0) {
    problem = std::generic_category().message(errno);
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command_.program.c_str()));
  for (const std::string& argument : command_.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The board blocks its stop signals for its threads; the replayer starts with none blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const int status =
      posix_spawn(&pid_, command_.program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // posix_spawn returns the error number itself, and `pid_` is unspecified after a failure, hence
  // the reset.
  if (status != 0) {
    problem = "cannot start " + command_.program + ": " + std::generic_category().message(status);
    ::close(input[1]);
    ::close(output[0]);
    pid_ = -1;
    return false;
  }
  to_ = input[1];
  from_ = output[0];
  return true;
}

std::string Replayer::end(bool kill) {
  if (pid_ < 0) return {};
  // A child that has crashed but is not yet reaped keeps its own status: signal 11 is still
  // reported as 11, not as this 9.
  if (kill) ::kill(pid_, SIGKILL);
  ::close(to_);
  ::close(from_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFSIGNALED(status)) {
    return "the replay crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
  }
  return "the replay ended unexpectedly (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

Verdict Replayer::verify(std::string_view tape) {
  // A process that ended while idle is replaced before it is given the tape.
  int status = 0;
  // A match has already reaped the child, so end() is not used here: it would have nothing to wait
  // for.
  if (pid_ >= 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
    ::close(to_);
    ::close(from_);
    pid_ = -1;
  }
  std::string problem;
  if (pid_ < 0 && !start(problem)) return failed(VerdictKind::unavailable, problem);
  if (!write_record(to_, tape)) return failed(VerdictKind::cut_short, end(true));
  pollfd answer{from_, POLLIN, 0};
  const auto patience_ms = std::chrono::duration_cast<std::chrono::milliseconds>(command_.patience);
  int ready = 0;
  while ((ready = ::poll(&answer, 1, static_cast<int>(patience_ms.count()))) < 0 &&
         errno == EINTR) {
  }
  // The reason from end() would only name our own kill, so it is dropped. Killing also keeps a
  // late verdict from being read as the next tape's.
  if (ready == 0) {
    end(true);
    return failed(VerdictKind::cut_short,
                  "the replay did not end in " + std::to_string(command_.patience.count()) + " s");
  }
  // A child that dies closes its output, which wakes the poll too; the missing record then leads
  // to end() for the reason.
  const std::optional<std::string> record = read_record(from_, max_verdict_bytes);
  std::optional<Verdict> verdict = record ? verdict_from_record(*record) : std::nullopt;
  if (!verdict) return failed(VerdictKind::cut_short, end(true));
  return std::move(*verdict);
}

}  // namespace board
