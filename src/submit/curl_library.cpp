#include "submit/curl_library.h"

#include <stdexcept>
#include <string>

#ifdef _WIN32
namespace submit {
namespace {

// Windows links libcurl itself.
CurlFunctions load() {
  return {
      &curl_global_init,   &curl_easy_init,     &curl_easy_setopt,      &curl_easy_getinfo,
      &curl_easy_strerror, &curl_easy_cleanup,  &curl_slist_append,     &curl_slist_free_all,
      &curl_multi_init,    &curl_multi_cleanup, &curl_multi_add_handle, &curl_multi_remove_handle,
      &curl_multi_perform, &curl_multi_poll,    &curl_multi_wakeup,     &curl_multi_info_read};
}

}  // namespace
}  // namespace submit
#else
#include <dlfcn.h>

namespace submit {
namespace {

// The library of Debian's libcurl4 (its ABI since libcurl 7.16).
constexpr const char* library_name = "libcurl.so.4";

template <typename Function>
void find(void* library, Function& function, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw std::runtime_error(std::string(library_name) + " has no " + name);
  function = reinterpret_cast<Function>(symbol);
}

CurlFunctions load() {
  // Never closed: a sender's thread may be in a transfer until the program ends.
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  // dlerror's text is per thread, and curl_functions' one-time start runs this once.
  if (library == nullptr) {
    throw std::runtime_error(std::string("cannot load ") +
                             dlerror());  // NOLINT(concurrency-mt-unsafe)
  }
  CurlFunctions f{};
  find(library, f.global_init, "curl_global_init");
  find(library, f.easy_init, "curl_easy_init");
  find(library, f.easy_setopt, "curl_easy_setopt");
  find(library, f.easy_getinfo, "curl_easy_getinfo");
  find(library, f.easy_strerror, "curl_easy_strerror");
  find(library, f.easy_cleanup, "curl_easy_cleanup");
  find(library, f.slist_append, "curl_slist_append");
  find(library, f.slist_free_all, "curl_slist_free_all");
  find(library, f.multi_init, "curl_multi_init");
  find(library, f.multi_cleanup, "curl_multi_cleanup");
  find(library, f.multi_add_handle, "curl_multi_add_handle");
  find(library, f.multi_remove_handle, "curl_multi_remove_handle");
  find(library, f.multi_perform, "curl_multi_perform");
  find(library, f.multi_poll, "curl_multi_poll");
  find(library, f.multi_wakeup, "curl_multi_wakeup");
  find(library, f.multi_info_read, "curl_multi_info_read");
  return f;
}

}  // namespace
}  // namespace submit
#endif

namespace submit {

const CurlFunctions& curl_functions() {
  static const CurlFunctions functions = load();
  return functions;
}

}  // namespace submit
