// libcurl's functions, loaded when a program first talks to a score board: most games
// are played without one, and libcurl with the libraries it brings is a good part of
// the time the game takes to start.
#pragma once

#include <curl/curl.h>

namespace submit {

struct CurlFunctions {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_info_read) multi_info_read;
};

// The functions, libcurl loaded on the first call (from any thread; it stays loaded to
// the end). Throws std::runtime_error, saying why, when it cannot be loaded.
const CurlFunctions& curl_functions();

}  // namespace submit
