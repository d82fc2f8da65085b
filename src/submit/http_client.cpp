/*
 * Makes blocking HTTP requests through libcurl's multi interface, which lets another thread cut a
 * transfer short. A request gets a fresh easy handle with the common options, adds its own, and
 * runs in transfer(), which collects the body through receive() up to the caller's limit. The
 * multi handle lives as long as the client and serves its requests one after another. Once abort()
 * is called, later requests fail too, since nothing here clears the flag.
 */
#include "submit/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

#include "submit/curl_library.h"

namespace submit {
namespace {

const CurlFunctions& curl() { return curl_functions(); }

struct Received {
  std::string* body;
  std::size_t limit;
  bool too_large = false;
};

// The limit itself still fits: with a limit of 10 and 6 bytes held, 4 more are kept, while 5 more
// are refused whole and set too_large.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  Received& received = *static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  if (received.body->size() + bytes > received.limit) {
    received.too_large = true;
    return 0;  // libcurl ends the transfer
  }
  received.body->append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

Easy new_easy(const std::string& url, const HttpTimeouts& timeouts, const std::string& ca_file) {
  Easy easy(curl().easy_init());
  if (!easy) throw std::runtime_error("libcurl cannot start a transfer");
  curl().easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl().easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as an answer with its own 3xx status.
  curl().easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
  // Transfers run on threads beside the game's, where libcurl's signal-based timeouts would be
  // unsafe.
  curl().easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT_MS, timeouts.connect_ms);
  curl().easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, timeouts.total_ms);
  curl().easy_setopt(easy.get(), CURLOPT_USERAGENT, "trench/" TRENCH_VERSION);
  if (!ca_file.empty()) curl().easy_setopt(easy.get(), CURLOPT_CAINFO, ca_file.c_str());
  return easy;
}

}  // namespace

HttpLibrary::HttpLibrary() {
  if (curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    throw std::runtime_error("libcurl cannot be set up");
  }
}

// libcurl is not taken down before the program ends: a sender's thread left behind at
// the end may still be in a transfer.
HttpLibrary::~HttpLibrary() = default;

HttpClient::HttpClient(HttpTimeouts timeouts) : timeouts_(timeouts), multi_(curl().multi_init()) {
  if (multi_ == nullptr) throw std::runtime_error("libcurl cannot start");
}

HttpClient::~HttpClient() { curl().multi_cleanup(static_cast<CURLM*>(multi_)); }

// Called from another thread during a transfer. The flag is set before the wakeup, so the loop in
// transfer() finds it when its poll returns; a wakeup that comes before the poll makes that poll
// return at once.
void HttpClient::abort() {
  aborted_ = true;
  curl().multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpAnswer HttpClient::post(const std::string& url, std::string_view body,
                            std::string_view content_type, std::size_t limit) {
  Easy easy = new_easy(url, timeouts_, ca_file_);
  curl().easy_setopt(easy.get(), CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so the body must stay alive until transfer() returns. The size
  // is given because a string_view need not end in a zero byte.
  curl().easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.data());
  curl().easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  const std::string type = "Content-Type: " + std::string(content_type);
  curl_slist* headers = curl().slist_append(nullptr, type.c_str());
  // No "Expect: 100-continue" wait before a larger body.
  headers = curl().slist_append(headers, "Expect:");
  curl().easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
  HttpAnswer answer = transfer(easy.get(), limit);
  curl().slist_free_all(headers);
  return answer;
}

HttpAnswer HttpClient::get(const std::string& url, std::size_t limit) {
  Easy easy = new_easy(url, timeouts_, ca_file_);
  // Refuses at once an answer whose announced length is over the limit; receive() catches one that
  // announces none.
  curl().easy_setopt(easy.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
  return transfer(easy.get(), limit);
}

HttpAnswer HttpClient::transfer(void* handle, std::size_t limit) {
  CURL* easy = static_cast<CURL*>(handle);
  CURLM* multi = static_cast<CURLM*>(multi_);
  HttpAnswer answer;
  Received received{&answer.body, limit};
  char error[CURL_ERROR_SIZE] = "";
  curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
  curl().easy_setopt(easy, CURLOPT_WRITEDATA, &received);
  curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
  if (aborted_) {
    answer.error = "the program is ending";
    return answer;
  }
  curl().multi_add_handle(multi, easy);
  int running = 1;
  CURLcode result = CURLE_OK;
  bool finished = false;
  while (!finished) {
    if (curl().multi_perform(multi, &running) != CURLM_OK) break;
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        finished = true;
      }
    }
    if (finished || aborted_) break;
    // Sleeps until there is network activity, a wakeup or a second has passed.
    curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  curl().multi_remove_handle(multi, easy);
  if (!finished) {
    answer.error = aborted_ ? "the program is ending" : "the transfer failed";
    return answer;
  }
  // Looked at before `result`, which by now holds only the write error that receive() caused.
  if (received.too_large) {
    answer.too_large = true;
    answer.error = "the answer is larger than " + std::to_string(limit) + " bytes";
    return answer;
  }
  if (result == CURLE_FILESIZE_EXCEEDED) {
    answer.too_large = true;
    answer.error = "the answer is larger than " + std::to_string(limit) + " bytes";
    return answer;
  }
  if (result != CURLE_OK) {
    answer.error = error[0] != '\0' ? error : curl().easy_strerror(result);
    return answer;
  }
  // Any HTTP status counts as answered, a 404 too; callers must check the status themselves.
  answer.answered = true;
  curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

bool is_http_url(std::string_view text) {
  const auto after = [&](std::string_view scheme) {
    return text.size() > scheme.size() && text.substr(0, scheme.size()) == scheme;
  };
  return after("http://") || after("https://");
}

}  // namespace submit
