// The board's log: one line a request and a line for each failure, written to a stream
// by a thread of its own, so a reader that stalls (a full pipe) never holds up a request.
// Lines that find the queue full are dropped and counted; the count is written as soon
// as the stream takes lines again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace board {

class RequestLog {
 public:
  explicit RequestLog(std::FILE* stream, std::size_t max_waiting = 10'000);
  // Writes the lines still waiting, then lets the thread go.
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Never blocks on the stream. `line` without its newline.
  void write(std::string_view line);
  std::uint64_t dropped() const { return dropped_total_.load(); }

 private:
  void drain();

  std::FILE* stream_;
  const std::size_t max_waiting_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::string> waiting_;
  std::uint64_t dropped_unsaid_ = 0;  // dropped since the last line that said so
  std::atomic<std::uint64_t> dropped_total_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace board
