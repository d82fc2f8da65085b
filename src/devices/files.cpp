/*
 * Keeps each numbered file as a string in open_. Input is read whole by open_file and then
 * consumed item by item from a stored position. Output gathers in memory and reaches the store
 * only through replace_file, in commit_file or close_all_files. The pending flag decides whether a
 * close writes: opening for output and each addition set it, while a commit or the end of a Lock
 * on that name clears it.
 */
#include "devices/files.h"

#include "devices/errors.h"
#include "devices/item_readers.h"
#include "devices/text.h"

namespace devices {
namespace {

constexpr std::string_view line_end_bytes = "\r\n";

[[noreturn]] void fail_bad_mode(std::string_view operation) {
  fail(Error::bad_file_mode, operation);
}

// A read that worked, or the failure the game sees for it.
platform::FileRead read_or_fail(platform::FileStore& store, std::string_view name,
                                std::size_t limit, std::string_view where) {
  // A file longer than limit is no failure here: open_file refuses it by testing read.whole, while
  // read_bytes accepts the shortened contents.
  platform::FileRead read = store.read_file(name, limit);
  if (read.status == platform::FileStatus::not_found) fail(Error::file_not_found, where);
  if (!read.ok()) fail_bad_mode(where);
  return read;
}

}  // namespace

void Files::open_file(std::string_view name, FileMode mode, int number) {
  // The is_open test matters because emplace below would keep an existing entry and silently
  // discard the new one.
  if (number < 1 || number > max_file_number || is_open(number)) fail_bad_mode("open_file");
  OpenFile opened{mode, std::string(name), {}, 0};
  if (mode == FileMode::input) {
    const platform::FileRead read = read_or_fail(store_, name, max_file_bytes, "open_file");
    if (!read.whole) fail_bad_mode("open_file");
    opened.bytes = std::string(readable_part(read.bytes));
  } else if (!store_.check_replaceable(name).ok()) {
    fail_bad_mode("open_file");
  } else {
    opened.pending = true;  // even with nothing printed, the close empties the file
  }
  // Added only after every check has passed, so a failed open leaves the number free.
  open_.emplace(number, std::move(opened));
}

void Files::close_all_files() {
  bool ok = true;
  for (auto& [number, f] : open_) {
    // replace_file stands left of && so that it still runs after an earlier file has failed.
    if (f.pending) ok = store_.replace_file(f.name, f.bytes).ok() && ok;
  }
  // Cleared before the failure is thrown, so the numbers are free again either way.
  open_.clear();
  if (!ok) fail_bad_mode("close_all_files");
}

void Files::commit_file(int number) {
  OpenFile& f = file(number, FileMode::output, "commit_file");
  if (!f.pending) return;
  f.pending = false;  // a failed commit is not tried again at the close
  if (!store_.replace_file(f.name, f.bytes).ok()) fail_bad_mode("commit_file");
}

Files::Lock Files::lock_file(std::string_view name) {
  platform::FileLocking locking = store_.lock_file(name, lock_timeout_s);
  // A name that is no file has nothing to guard: reading it reports what it is.
  if (locking.status == platform::FileStatus::failed) fail_bad_mode("lock_file");
  return Lock(*this, std::string(name), std::move(locking.lock));
}

// The body runs before held_ is destroyed, so the output is dropped while the lock is still held.
Files::Lock::~Lock() { files_.drop_pending_output(name_); }

void Files::drop_pending_output(std::string_view name) {
  for (auto& [number, f] : open_) {
    // Names match by spelling, so lock_file and open_file must be given the same one.
    if (f.name == name) f.pending = false;
  }
}

std::string Files::read_bytes(std::string_view name, std::size_t limit, std::string_view where) {
  return read_or_fail(store_, name, limit, where).bytes;
}

Files::OpenFile& Files::file(int number, FileMode mode, std::string_view operation) {
  const auto found = open_.find(number);
  if (found == open_.end() || found->second.mode != mode) fail_bad_mode(operation);
  return found->second;
}

void Files::add(OpenFile& f, std::string_view bytes, std::string_view operation) {
  // Subtracting cannot wrap, since the contents never exceed the cap: with 4,194,300 bytes held, 4
  // more fit and 5 fail.
  if (bytes.size() > max_file_bytes - f.bytes.size()) fail_bad_mode(operation);
  f.bytes += bytes;
  f.pending = true;
}

void Files::print_text(int number, std::string_view text, bool line_end) {
  OpenFile& f = file(number, FileMode::output, "print_text");
  add(f, text, "print_text");
  if (line_end) add(f, line_end_bytes, "print_text");
}

void Files::print_number(int number, float value, bool line_end) {
  OpenFile& f = file(number, FileMode::output, "print_number");
  add(f, number_text(value), "print_number");
  if (line_end) add(f, line_end_bytes, "print_number");
}

float Files::read_number_item(int number) {
  OpenFile& f = file(number, FileMode::input, "read_number_item");
  ItemStream stream{f.bytes, f.position};
  // Unqualified, the name would find this member instead of the free function.
  const float value = devices::read_number_item(stream);
  f.position = stream.position;
  return value;
}

std::string Files::read_text_item(int number) {
  OpenFile& f = file(number, FileMode::input, "read_text_item");
  ItemStream stream{f.bytes, f.position};
  std::string text = devices::read_text_item(stream);
  // Stored back so that the next read, of text or a number, continues after this item.
  f.position = stream.position;
  return text;
}

}  // namespace devices
