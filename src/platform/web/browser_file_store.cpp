#include "platform/web/browser_file_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/web/packed_files.h"

namespace platform::web {

namespace {

// clang-format off
// A file's bytes, from the page's memory or (kept) from IndexedDB: its length, with the
// bytes waiting for page_take_read; -1 when there is no such file, -2 when the page's
// storage failed (page_file_failure says how).
EM_ASYNC_JS(int, page_read_file, (const char* name_utf8, int kept), {
  return await Module.trenchPage.files.read(UTF8ToString(name_utf8), kept !== 0);
});

EM_JS(void, page_take_read, (char* destination), {
  const files = Module.trenchPage.files;
  HEAPU8.set(files.taken, destination);
  files.taken = null;
});

// Replaces a file whole: kept ones in one IndexedDB transaction, finished before this
// returns (or in memory, once the page's storage has failed). 0 when done, 1 when it
// could not be done (another tab took the file's lock).
EM_ASYNC_JS(int, page_replace_file, (const char* name_utf8, const char* bytes, int length, int kept), {
  return await Module.trenchPage.files.replace(UTF8ToString(name_utf8),
                                               HEAPU8.slice(bytes, bytes + length), kept !== 0);
});

// Adds bytes at the end of a file in memory: 0 when done, -1 when there is no such file.
EM_JS(int, page_append_file, (const char* name_utf8, const char* bytes, int length), {
  const files = Module.trenchPage.files;
  const name = UTF8ToString(name_utf8);
  const old = files.memory.get(name);
  if (!old) return -1;
  const joined = new Uint8Array(old.length + length);
  joined.set(old);
  joined.set(HEAPU8.subarray(bytes, bytes + length), old.length);
  files.memory.set(name, joined);
  return 0;
});

// The lock of a name that every tab of the page shares, held until page_unlock: its
// number, or 0 when it was not got within the time.
EM_ASYNC_JS(int, page_lock, (const char* name_utf8, double timeout_ms), {
  return await Module.trenchPage.files.lock(UTF8ToString(name_utf8), timeout_ms);
});

EM_JS(void, page_unlock, (int number), { Module.trenchPage.files.unlock(number); });

EM_JS(char*, page_file_failure, (), {
  const text = Module.trenchPage.files.failure || 'the browser refused';
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

std::string failure_reason() {
  char* text = page_file_failure();
  std::string reason(text);
  std::free(text);
  return reason;
}

class PageLock final : public FileLock {
 public:
  explicit PageLock(int number) : number_(number) {}
  ~PageLock() override { page_unlock(number_); }
  PageLock(const PageLock&) = delete;
  PageLock& operator=(const PageLock&) = delete;

 private:
  int number_;
};

}  // namespace

FileRead BrowserFileStore::read_file(std::string_view name, std::size_t limit) {
  const std::string zero_ended(name);
  FileRead read;
  const int length = page_read_file(zero_ended.c_str(), kept(name) ? 1 : 0);
  if (length == -2) {
    read.status = FileStatus::failed;
    read.reason = failure_reason();
    return read;
  }
  if (length >= 0) {
    read.bytes.resize(static_cast<std::size_t>(length));
    page_take_read(read.bytes.data());
  } else if (const std::optional<std::string_view> packed = packed_file(name)) {
    read.bytes = std::string(*packed);
  } else {
    read.status = FileStatus::not_found;
    read.reason = "no such file";
    return read;
  }
  if (read.bytes.size() > limit) {
    read.bytes.resize(limit);
    read.whole = false;
  }
  return read;
}

FileResult BrowserFileStore::check_replaceable(std::string_view) { return {}; }

FileResult BrowserFileStore::replace_file(std::string_view name, std::string_view bytes) {
  const std::string zero_ended(name);
  if (page_replace_file(zero_ended.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                        kept(name) ? 1 : 0) == 0) {
    return {};
  }
  return {FileStatus::failed, failure_reason()};
}

FileResult BrowserFileStore::append_file(std::string_view name, std::string_view bytes) {
  const std::string zero_ended(name);
  if (page_append_file(zero_ended.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0) {
    return {};
  }
  return {FileStatus::not_found, "no such file"};
}

// The lock of an existing file only, as on a file system; one lock is all tabs' lock.
FileLocking BrowserFileStore::lock_file(std::string_view name, double timeout_s) {
  FileLocking locking;
  if (FileRead exists = read_file(name, 0); !exists.ok()) {
    static_cast<FileResult&>(locking) = std::move(exists);
    return locking;
  }
  const std::string zero_ended(name);
  const int number = page_lock(zero_ended.c_str(), timeout_s * 1000);
  if (number == 0) return {{FileStatus::failed, "another tab holds the lock"}, nullptr};
  locking.lock = std::make_unique<PageLock>(number);
  return locking;
}

}  // namespace platform::web
