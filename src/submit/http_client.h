// HTTP transfers through libcurl, one at a time, for the programs that talk to a score
// board. Only http:// and https:// addresses are taken, redirections are not followed,
// and what comes back is bounded, so a board (or anything answering in its place) can
// neither send a program elsewhere nor fill its memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace submit {

// libcurl set up for the whole program: made once in main, before any other thread.
class HttpLibrary {
 public:
  HttpLibrary();
  ~HttpLibrary();
  HttpLibrary(const HttpLibrary&) = delete;
  HttpLibrary& operator=(const HttpLibrary&) = delete;
};

struct HttpAnswer {
  bool answered = false;   // false: no answer came (the error says why)
  long status = 0;         // the HTTP status of the answer
  std::string body;        // at most the limit asked for
  bool too_large = false;  // the answer went on past the limit (and was cut off there)
  std::string error;       // one line, when not answered or too large
};

// How long a transfer may take: to connect, and in all.
struct HttpTimeouts {
  long connect_ms = 5'000;
  long total_ms = 30'000;
};

class HttpClient {
 public:
  explicit HttpClient(HttpTimeouts timeouts = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Each blocks the calling thread until the answer is in, the transfer failed or it
  // was aborted.
  HttpAnswer post(const std::string& url, std::string_view body, std::string_view content_type,
                  std::size_t limit);
  HttpAnswer get(const std::string& url, std::size_t limit);

  // Trust the certificates in this file for https instead of the system's.
  void trust(std::string ca_file) { ca_file_ = std::move(ca_file); }

  // From any thread: the transfer under way ends at once, and every later one fails.
  void abort();

 private:
  HttpAnswer transfer(void* easy, std::size_t limit);

  HttpTimeouts timeouts_;
  std::string ca_file_;
  void* multi_;  // the CURLM handle whose wait abort() wakes up
  std::atomic<bool> aborted_{false};
};

// Whether the text is an http:// or https:// address.
bool is_http_url(std::string_view text);

}  // namespace submit
