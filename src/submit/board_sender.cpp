/*
 * Runs one detached thread that moves tapes from a one-place slot into the queue folder and from
 * there to the board. The game's thread fills the slot and wakes the sender's, which makes the
 * queue calls and the transfers. One mutex guards the slot, the two ending flags and the report,
 * and is let go during transfers. The thread holds its own share of the state, so it can outlive
 * the object that started it.
 */
#include "submit/board_sender.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "submit/board_api.h"
#include "submit/http_client.h"
#include "submit/tape_queue.h"

namespace submit {
namespace {

// A taken tape whose last game is Joe's 1234 at rank 3 gives "on the board: rank 3: Joe, 1234".
std::string outcome_line(const BoardReply& reply) {
  switch (reply.kind) {
    case BoardReply::Kind::taken:
      return "on the board: " + reply_line(reply);
    case BoardReply::Kind::refused:
      return "refused by the board: " + reply.reason;
    case BoardReply::Kind::failed:
      break;
  }
  return "not sent to the board (" + reply.reason + ")";
}

}  // namespace

// Shared by the game's thread and the sender's, which may outlive the sender when it
// is left behind at the end.
struct BoardSender::State {
  State(std::string board_url, std::filesystem::path folder, std::string session_name,
        Report report_to, const SenderTiming& timing)
      : board(std::move(board_url)),
        queue(std::move(folder)),
        session(std::move(session_name)),
        report(std::move(report_to)),
        client({timing.connect_ms, timing.total_ms}) {}

  void run();
  void take(std::string tape);
  // Sends what waits, oldest first, until the board cannot be reached; false then.
  bool send_waiting();
  void tell(const std::string& line);

  const std::string board;
  // Its methods are called from the sender's thread alone, so the mutex does not cover it.
  TapeQueue queue;
  const std::string session;

  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> next_tape;  // handed over, not yet put in the queue
  bool ending = false;                   // no transfer starts any more
  bool left = false;                     // the thread has ended
  Report report;                         // emptied when the sender is gone

  HttpClient client;
};

void BoardSender::State::run() {
  queue.clean_up();
  send_waiting();
  for (;;) {
    std::string tape;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return next_tape || ending; });
      // The slot is looked at before the end: a tape handed over just before it is still taken and
      // queued, though send_waiting() then starts no transfer.
      if (!next_tape) break;
      tape = std::move(*next_tape);
      next_tape.reset();
    }
    // Runs without the lock, so send() need not wait for a transfer. A tape that arrives meanwhile
    // stays in the slot, and the next wait returns at once.
    take(std::move(tape));
  }
  std::lock_guard lock(mutex);
  left = true;
  changed.notify_all();
}

void BoardSender::State::take(std::string tape) {
  bool queued = true;
  try {
    for (const std::string& dropped : queue.put(session, tape)) {
      tell("more than " + std::to_string(max_queued_tapes) +
           " tapes wait for the board: the oldest, " + dropped + ", is dropped");
    }
  } catch (const std::runtime_error& error) {
    tell(std::string("the tape cannot wait in the queue: ") + error.what());
    queued = false;
  }
  // False means the board failed or the end has begun, so a tape held only in memory is not tried
  // either.
  if (!send_waiting() || queued) return;
  // Not in the queue: sent from memory, once.
  {
    std::lock_guard lock(mutex);
    if (ending) return;
  }
  tell("sending the tape to the board");
  tell(outcome_line(send_tape(client, board, tape)));
}

bool BoardSender::State::send_waiting() {
  for (const std::string& name : queue.sessions()) {
    {
      std::lock_guard lock(mutex);
      if (ending) return false;
    }
    std::string problem;
    const std::optional<std::string> tape = queue.tape_of(name, problem);
    if (!tape) {
      // A tape that is missing without a problem is passed over in silence.
      if (!problem.empty()) tell(problem);
      continue;
    }
    const bool earlier = name != session;
    tell(earlier ? "sending an earlier session's tape to the board"
                 : "sending the tape to the board");
    const BoardReply reply = send_tape(client, board, *tape);
    // A failure keeps this tape and leaves the later ones untried, as they would meet the same
    // board. A 503 ends the loop here, while a 422 counts as refused and goes on.
    if (reply.kind == BoardReply::Kind::failed) {
      tell("not sent to the board (" + reply.reason + "); the tape waits in " +
           std::string(queue_folder_name) + " for the next start");
      return false;
    }
    // Reached for taken and refused tapes alike, since sending either again would gain nothing.
    queue.remove(name);
    tell((earlier ? "an earlier session's tape: " : "") + outcome_line(reply));
  }
  return true;
}

void BoardSender::State::tell(const std::string& line) {
  // The report runs under the lock, so the destructor cannot empty it in the middle of a line. A
  // caller must not hold the mutex, and a report must not call send(), or the thread would block
  // itself.
  std::lock_guard lock(mutex);
  if (report) report(line);
}

BoardSender::BoardSender(std::string board, std::filesystem::path queue_folder, std::string session,
                         Report report, SenderTiming timing)
    : timing_(timing),
      state_(std::make_shared<State>(std::move(board), std::move(queue_folder), std::move(session),
                                     std::move(report), timing)) {
  std::thread([state = state_] { state->run(); }).detach();
}

BoardSender::~BoardSender() {
  std::unique_lock lock(state_->mutex);
  state_->ending = true;
  state_->changed.notify_all();
  // A tape handed over is put in the queue, however soon the program ends.
  if (!state_->changed.wait_for(lock, timing_.finish_bound, [this] { return state_->left; })) {
    state_->client.abort();
    state_->changed.wait_for(lock, timing_.leave_bound, [this] { return state_->left; });
  }
  // A thread left behind finds no report from here on, so it cannot reach what the caller destroys
  // next.
  state_->report = nullptr;
}

void BoardSender::send(std::string tape) {
  std::lock_guard lock(state_->mutex);
  state_->next_tape = std::move(tape);
  state_->changed.notify_all();
}

}  // namespace submit
