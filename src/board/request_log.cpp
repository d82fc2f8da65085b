/*
 * Passes log lines from request threads to one writer thread through a bounded queue. write() only
 * appends or counts a drop under `lock_`; drain() takes the whole queue at once and writes it with
 * the lock released.
 */
#include "board/request_log.h"

namespace board {

RequestLog::RequestLog(std::FILE* stream, std::size_t max_waiting)
    : stream_(stream), max_waiting_(max_waiting), writer_([this] { drain(); }) {}

RequestLog::~RequestLog() {
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void RequestLog::write(std::string_view line) {
  {
    const std::lock_guard hold(lock_);
    if (waiting_.size() >= max_waiting_) {
      // This count is reset once reported; the total only grows.
      ++dropped_unsaid_;
      ++dropped_total_;
      return;
    }
    waiting_.emplace_back(line);
  }
  wake_.notify_one();
}

void RequestLog::drain() {
  std::unique_lock hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    // Reached with an empty queue only when stopping, so lines still waiting are written first.
    if (waiting_.empty()) return;
    std::deque<std::string> lines;
    // Emptying the queue here makes room for new lines while the stream is slow.
    lines.swap(waiting_);
    const std::uint64_t dropped = dropped_unsaid_;
    dropped_unsaid_ = 0;
    hold.unlock();
    if (dropped > 0) {
      std::fprintf(stream_, "log: %llu lines dropped while the log was not read\n",
                   static_cast<unsigned long long>(dropped));
    }
    for (const std::string& line : lines) {
      std::fwrite(line.data(), 1, line.size(), stream_);
      std::fputc('\n', stream_);
    }
    std::fflush(stream_);
    hold.lock();
  }
}

}  // namespace board
