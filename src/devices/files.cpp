#include "devices/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "devices/errors.h"
#include "devices/item_readers.h"
#include "devices/text.h"

namespace devices {
namespace {

constexpr std::string_view line_end_bytes = "\r\n";
constexpr mode_t new_file_permissions = 0666;  // before the umask

[[noreturn]] void fail_bad_mode(std::string_view operation) {
  fail(Error::bad_file_mode, operation);
}

// The file that an output to `name` finally replaces: a symbolic link is followed,
// so that the link stays and its destination gets the new contents.
std::filesystem::path output_target(std::string_view name) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(std::filesystem::path(name), error);
  return error ? std::filesystem::path(name) : target;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A rename is durable once the directory that holds the name is synced.
void sync_directory(const std::filesystem::path& file) {
  std::filesystem::path directory = file.parent_path();
  if (directory.empty()) directory = ".";
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

Files::~Files() {
  for (auto& [number, f] : open_) {
    if (f.mode != FileMode::output) continue;
    ::close(f.descriptor);
    ::unlink(f.temporary.c_str());
  }
}

void Files::open_file(std::string_view name, FileMode mode, int number) {
  if (number < 1 || number > max_file_number || is_open(number)) fail_bad_mode("open_file");
  OpenFile opened{mode, {}, {}, -1, {}, 0};
  if (mode == FileMode::input) {
    open_input(opened, name);
  } else {
    open_output(opened, name);
  }
  open_.emplace(number, std::move(opened));
}

void Files::open_input(OpenFile& f, std::string_view name) {
  const int descriptor = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT || errno == ENOTDIR) fail(Error::file_not_found, "open_file");
    fail_bad_mode("open_file");
  }
  std::string contents;
  char buffer[64 * 1024];
  bool ok = true;
  while (ok) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    contents.append(buffer, static_cast<std::size_t>(got));
    ok = contents.size() <= max_input_bytes;
  }
  ::close(descriptor);
  if (!ok) fail_bad_mode("open_file");
  f.bytes = std::string(readable_part(contents));
}

void Files::open_output(OpenFile& f, std::string_view name) {
  const std::filesystem::path target = output_target(name);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // The rename would replace a file that we may not write; refuse it as writing would.
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
    fail_bad_mode("open_file");
  }
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) fail_bad_mode("open_file");
  const mode_t permissions =
      exists ? (existing.st_mode & 07777) : (new_file_permissions & ~current_umask());
  ::fchmod(descriptor, permissions);
  f.target = target.string();
  f.temporary = std::move(temporary);
  f.descriptor = descriptor;
}

bool Files::commit(OpenFile& f) {
  bool ok = write_all(f.descriptor, f.bytes);
  ok = ok && ::fsync(f.descriptor) == 0;
  ok = ::close(f.descriptor) == 0 && ok;
  f.descriptor = -1;
  ok = ok && ::rename(f.temporary.c_str(), f.target.c_str()) == 0;
  if (!ok) {
    ::unlink(f.temporary.c_str());
    return false;
  }
  sync_directory(f.target);
  return true;
}

void Files::close_all_files() {
  bool ok = true;
  for (auto& [number, f] : open_) {
    if (f.mode == FileMode::output) ok = commit(f) && ok;
  }
  open_.clear();
  if (!ok) fail_bad_mode("close_all_files");
}

Files::OpenFile& Files::file(int number, FileMode mode, std::string_view operation) {
  const auto found = open_.find(number);
  if (found == open_.end() || found->second.mode != mode) fail_bad_mode(operation);
  return found->second;
}

void Files::print_text(int number, std::string_view text, bool line_end) {
  OpenFile& f = file(number, FileMode::output, "print_text");
  f.bytes += text;
  if (line_end) f.bytes += line_end_bytes;
}

void Files::print_number(int number, float value, bool line_end) {
  OpenFile& f = file(number, FileMode::output, "print_number");
  f.bytes += number_text(value);
  if (line_end) f.bytes += line_end_bytes;
}

float Files::read_number_item(int number) {
  OpenFile& f = file(number, FileMode::input, "read_number_item");
  ItemStream stream{f.bytes, f.position};
  const float value = devices::read_number_item(stream);
  f.position = stream.position;
  return value;
}

std::string Files::read_text_item(int number) {
  OpenFile& f = file(number, FileMode::input, "read_text_item");
  ItemStream stream{f.bytes, f.position};
  std::string text = devices::read_text_item(stream);
  f.position = stream.position;
  return text;
}

}  // namespace devices
