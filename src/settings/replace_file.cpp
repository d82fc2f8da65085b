/*
 * Replaces a file by way of a temporary neighbour, in the order write, flush, close, rename.
 * Renaming before the flush could leave the name on an incomplete file after a crash.
 */
#include "settings/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace settings {

namespace {

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A write may take only part of the text, so the loop goes on with the rest; a result of 0
    // counts as failure, or the loop might not end.
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string replace_file(const std::filesystem::path& path, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return "cannot make " + path.parent_path().string() + ": " + error.message();
  std::string temporary = path.string() + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return "cannot write beside " + path.string() + ": " + std::strerror(errno);
  const bool written = write_all(descriptor, text) && ::fsync(descriptor) == 0;
  // close may change errno, so the cause of a failed write or flush is kept first.
  const int saved_errno = errno;
  ::close(descriptor);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(written ? errno : saved_errno);
    ::unlink(temporary.c_str());
    return "cannot write " + path.string() + ": " + reason;
  }
  // The rename is a change to the folder, so the folder is flushed too. A failure here is not
  // reported, as the new file is already in place.
  const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

}  // namespace settings
