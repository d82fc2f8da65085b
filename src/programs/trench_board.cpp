// trench-board: the score board. Its settings, its database, the replay threads and the
// HTTP server; SIGTERM or SIGINT finish the requests under way and close the database.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "board/board_routes.h"
#include "board/default_files.h"
#include "board/http_listener.h"
#include "board/listen_address.h"
#include "board/metrics.h"
#include "board/replay_pool.h"
#include "board/replayer.h"
#include "board/request_log.h"
#include "board/storage.h"
#include "board/submissions.h"
#include "platform/native/process_start.h"
#include "platform/tapes/tape.h"
#include "settings/folders.h"
#include "settings/program_start.h"

namespace {

constexpr const char* replayer_name = "trench-board-replayer";
// Beyond its own time bound, how long a replay process may take before it is killed.
constexpr int replayer_grace_s = 5;
// Address space of a replay process beyond what its largest tape can make it hold.
constexpr std::size_t replayer_base_bytes = 256 << 20;
// Tapes that may wait for a replay thread, for each thread.
constexpr std::size_t waiting_per_worker = 8;

int fail(const std::string& message) {
  std::fprintf(stderr, "trench-board: %s\n", message.c_str());
  return 1;
}

// trench-board-replayer: installed in libexec/trench, beside the board in the build folder.
std::filesystem::path replayer_path() {
  const std::filesystem::path beside = settings::executable_path().parent_path();
  const std::filesystem::path installed =
      beside.parent_path() / "libexec" / "trench" / replayer_name;
  std::error_code error;
  return std::filesystem::exists(installed, error) ? installed : beside / replayer_name;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

board::ReplayerCommand replayer_command(const settings::Settings& chosen,
                                        const std::filesystem::path& share) {
  return {
      replayer_path().string(),
      {share.string(), std::to_string(chosen.board_max_reads),
       std::to_string(chosen.board_verify_seconds),
       std::to_string(replayer_base_bytes + board::replay_memory_bound(platform::max_tape_bytes))},
      std::chrono::seconds(chosen.board_verify_seconds + replayer_grace_s)};
}

// One replay before serving: the replayer is there and finds the game's files, so an
// empty tape gets the verdict of a tape that finishes no game.
bool replayer_works(const board::ReplayerCommand& command, std::string& problem) {
  board::Replayer probe(command);
  const board::Verdict verdict = probe.verify("");
  problem = verdict.reason;
  return verdict.kind == board::VerdictKind::no_game;
}

// The browser build's folder, when one is given and holds the page.
std::filesystem::path page_folder(const settings::Settings& chosen) {
  if (chosen.board_page_dir.empty()) return {};
  std::error_code error;
  const std::filesystem::path page_dir = std::filesystem::absolute(chosen.board_page_dir, error);
  if (std::filesystem::is_regular_file(page_dir / "index.html", error)) return page_dir;
  std::fprintf(stderr, "trench-board: no index.html in %s; /play/ is not served\n",
               page_dir.c_str());
  return {};
}

// Signals go to the thread that waits for them; every thread started after this keeps
// them blocked.
sigset_t block_stop_signals() {
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return stop_signals;
}

// The database, tried again every second for up to --database-wait seconds (PostgreSQL
// may come up after the board at boot); none when it never answered or a stop signal
// came meanwhile.
std::unique_ptr<board::Storage> open_storage(const settings::Settings& chosen,
                                             const sigset_t& stop_signals) {
  const std::string folder = settings::board_folder(chosen, settings::real_environment).string();
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(chosen.board_database_wait_s);
  for (bool said = false;; said = true) {
    try {
      return board::open_storage(folder, chosen.board_database);
    } catch (const board::StorageError& failure) {
      if (std::chrono::steady_clock::now() >= give_up) {
        fail(failure.what());
        return nullptr;
      }
      if (!said)
        std::fprintf(stderr, "trench-board: waiting for the database: %s\n", failure.what());
    }
    const timespec second{1, 0};
    if (sigtimedwait(&stop_signals, nullptr, &second) > 0) return nullptr;
  }
}

// The threads that answer requests: every replay that may run or wait, and some for reads.
constexpr std::size_t reading_threads = 16;

// Serves until SIGTERM or SIGINT; the exit status.
int serve(const settings::Settings& chosen, const board::ListenAddress& listen,
          board::Storage& storage, const board::ReplayerCommand& replayer,
          const std::filesystem::path& page_dir, sigset_t stop_signals) {
  const std::size_t workers = chosen.board_workers > 0
                                  ? static_cast<std::size_t>(chosen.board_workers)
                                  : std::max(1u, std::thread::hardware_concurrency());
  const std::optional<board::TrustedProxies> proxies =
      board::TrustedProxies::parse(chosen.board_trusted_proxies);
  if (!proxies)
    return fail("--trusted-proxy must be IP addresses, not " + chosen.board_trusted_proxies);
  board::RequestLog log(stderr);
  const auto note = [&log](std::string_view line) { log.write(line); };
  // A quarter of the memory for the tapes as they come, the rest for the replays.
  const std::size_t memory = static_cast<std::size_t>(chosen.board_memory_mib) << 20;
  board::ReplayPool replays(workers, workers * waiting_per_worker, memory - memory / 4, replayer);
  board::RateLimit rate(chosen.board_submissions_per_minute);
  board::Submissions submissions(storage, replays, rate, memory / 4, now_ms, note);
  board::BoardRoutes routes(storage, submissions, page_dir, note);
  board::HttpListener listener(routes,
                               {std::chrono::seconds(chosen.board_timeout_s),
                                static_cast<std::size_t>(chosen.board_max_connections),
                                static_cast<std::size_t>(chosen.board_per_address),
                                workers * (1 + waiting_per_worker) + reading_threads},
                               *proxies, log);
  board::Metrics metrics;
  submissions.count_into(metrics);
  routes.operate(
      {&metrics,
       [&] {
         const board::ListenerCounts counts = listener.counts();
         return std::vector<board::Gauge>{
             {"replays_waiting", "Tapes waiting for a replay thread.", double(replays.waiting())},
             {"connections", "Connections open.", double(counts.connections)},
             {"connections_refused_total",
              "Connections closed as they came (too many, in all or from one address).",
              double(counts.refused_connections)},
             {"connections_evicted_total",
              "Connections closed while they waited for a request, to make room for a new one.",
              double(counts.evicted_connections)},
             {"rate_limit_addresses", "Addresses the rate limit keeps a bucket for.",
              double(rate.addresses())},
             {"log_lines_dropped_total", "Log lines dropped while the log was not read.",
              double(log.dropped())},
         };
       },
       [&] { return replays.running(); }});
  std::string problem;
  const int port = listener.bind(listen.host, listen.port, problem);
  if (port < 0) return fail("cannot listen on " + chosen.board_listen + ": " + problem);
  const std::string shown_host =
      listen.host.find(':') != std::string::npos ? "[" + listen.host + "]" : listen.host;
  std::fprintf(stderr, "trench-board: serving on http://%s:%d/ with %zu replay threads\n",
               shown_host.c_str(), port, workers);
  std::fflush(stderr);
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    log.write("trench-board: stopping: finishing the requests under way");
    listener.stop();
  });
  listener.serve();
  // Served to the end without a signal (the listening socket failed): wake the stopper.
  kill(getpid(), SIGTERM);
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-board");
  const settings::Start start = settings::start_program(argc, argv, settings::Program::board);
  if (!start.reading) return start.exit_status;
  const settings::Settings& chosen = start.reading->settings;
  const std::optional<board::ListenAddress> listen =
      board::parse_listen_address(chosen.board_listen);
  if (!listen) return fail("--listen must be ADDRESS:PORT, not \"" + chosen.board_listen + "\"");
  const std::filesystem::path share = settings::share_folder(settings::executable_path());
  std::string problem;
  if (!board::default_files(share, problem)) return fail(problem);
  const board::ReplayerCommand replayer = replayer_command(chosen, share);
  if (!replayer_works(replayer, problem)) {
    return fail("the replay process does not work: " + problem);
  }
  const std::filesystem::path page_dir = page_folder(chosen);
  const sigset_t stop_signals = block_stop_signals();
  std::unique_ptr<board::Storage> storage = open_storage(chosen, stop_signals);
  if (!storage) return 1;
  const int status = serve(chosen, *listen, *storage, replayer, page_dir, stop_signals);
  storage.reset();
  if (status == 0) std::fprintf(stderr, "trench-board: stopped; the database is closed\n");
  return status;
}
