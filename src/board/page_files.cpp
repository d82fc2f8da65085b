/*
 * Turns a requested name into a file's bytes and content type, or nothing. page_file() checks each
 * part of the name before it touches the disk, then opens the file, checks what it opened and
 * reads it whole into memory. The descriptor is closed on each way out after a successful open.
 */
#include "board/page_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

namespace board {
namespace {

// The largest file served (the game's WebAssembly is a few MiB).
constexpr std::size_t max_page_file_bytes = 64 << 20;

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> content_types = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
}};

// Refusing a leading dot rules out "." and ".." as well as hidden files.
bool plain_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

}  // namespace

std::optional<PageFile> page_file(const std::filesystem::path& folder, std::string_view name) {
  std::string relative(name.empty() || name.ends_with('/') ? std::string(name) + "index.html"
                                                           : std::string(name));
  // Part by part, so "a//b" fails on its empty middle and "a/../b" on its dots. A name ending in
  // '/' already has index.html added and leaves no empty last part.
  for (std::string_view rest = relative; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    if (!plain_name(rest.substr(0, slash))) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  std::string_view type = "application/octet-stream";
  for (const auto& [ending, content_type] : content_types) {
    if (relative.ends_with(ending)) type = content_type;
  }
  // O_NOFOLLOW refuses a symbolic link as the last part; O_NONBLOCK keeps the open from waiting on
  // a FIFO without a writer.
  const int fd =
      ::open((folder / relative).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  PageFile file{std::string(type), {}};
  // Asked of the open descriptor, not the path, so the file checked is the one read even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::size_t>(status.st_size) > max_page_file_bytes) {
    ::close(fd);
    return std::nullopt;
  }
  file.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < file.bytes.size()) {
    const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // A file that shrank during the read is refused, not served cut short.
  if (done != file.bytes.size()) return std::nullopt;
  return file;
}

}  // namespace board
