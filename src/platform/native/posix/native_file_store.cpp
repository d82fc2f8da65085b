#include "platform/native/native_file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace platform::native {
namespace {

namespace fs = std::filesystem;

constexpr mode_t new_file_permissions = 0666;       // before the umask
constexpr std::string_view unique_part = "XXXXXX";  // mkostemp's pattern
constexpr std::size_t read_chunk_bytes = 64 * 1024;
constexpr auto lock_retry_interval = std::chrono::milliseconds(5);
constexpr std::string_view not_a_file_reason = "not a regular file";
constexpr std::string_view link_reason = "a symbolic link, which is not followed";

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool valid() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }
  // Closes now; a failed close can mean that written bytes were lost.
  bool close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int descriptor) : descriptor_(descriptor) {}

 private:
  Descriptor descriptor_;  // closing the lock file lets the lock go
};

FileStatus status_of(int error) {
  return error == ENOENT || error == ENOTDIR ? FileStatus::not_found : FileStatus::failed;
}
FileResult failure_of(int error) {
  return {status_of(error), std::generic_category().message(error)};
}
FileResult not_a_file() { return {FileStatus::not_a_file, std::string(not_a_file_reason)}; }
FileResult a_link() { return {FileStatus::not_a_file, std::string(link_reason)}; }

bool is_null_device(const struct stat& info) {
  struct stat null_device {};
  return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null_device) == 0 &&
         info.st_rdev == null_device.st_rdev;
}
bool is_file(const struct stat& info) { return S_ISREG(info.st_mode) || is_null_device(info); }

// The file that replacing `name` writes: a symbolic link is followed, so that the link
// stays and its destination gets the new contents.
fs::path target_of(std::string_view name) {
  std::error_code error;
  fs::path target = fs::canonical(fs::path(name), error);
  return error ? fs::path(name) : target;
}

fs::path folder_of(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A replacement is written to ".NAME.XXXXXX" beside NAME, then renamed over it.
std::string temporary_prefix(const fs::path& target) {
  return '.' + target.filename().string() + '.';
}

bool is_temporary_of(const std::string& file, const std::string& prefix) {
  if (file.size() != prefix.size() + unique_part.size() || !file.starts_with(prefix)) return false;
  return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the temporaries of a replacement of `target` that was killed midway.
void remove_leftovers(const fs::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code error;
  fs::directory_iterator entry(folder_of(target), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code ignored;
    if (is_temporary_of(entry->path().filename().string(), prefix) &&
        entry->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::remove(entry->path(), ignored);
    }
  }
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Adds `bytes` at the end of an O_APPEND file, or nothing: a write that the system cuts
// short (a full disk, a size limit) is taken back, so the file never ends in a part.
int append_whole(int descriptor, std::string_view bytes) {
  struct stat before {};
  if (::fstat(descriptor, &before) != 0) return errno;
  if (write_all(descriptor, bytes)) return 0;
  const int error = errno;
  while (::ftruncate(descriptor, before.st_size) != 0 && errno == EINTR) {
  }
  return error;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A rename is durable once the folder that holds the name is synced.
void sync_folder(const fs::path& folder) {
  const Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.valid()) ::fsync(descriptor.get());
}

// What a name is, without following a last symbolic link: nothing, or a regular file,
// or the problem (a link, a folder, a device, a failure).
struct OwnPlace {
  bool exists = false;
  struct stat info {};
  FileResult problem;
};
OwnPlace own_place(const std::string& path) {
  OwnPlace place;
  if (::lstat(path.c_str(), &place.info) != 0) {
    if (errno != ENOENT) place.problem = failure_of(errno);
    return place;
  }
  place.exists = true;
  if (S_ISLNK(place.info.st_mode)) {
    place.problem = a_link();
  } else if (!S_ISREG(place.info.st_mode)) {
    place.problem = not_a_file();
  }
  return place;
}

// Writes `bytes` to a temporary file beside `target`, syncs it and renames it over
// `target` (a rename never follows a link), then syncs the folder.
FileResult replace_at(const fs::path& target, std::string_view bytes, const struct stat* existing) {
  std::string temporary =
      (folder_of(target) / (temporary_prefix(target) + std::string(unique_part))).string();
  Descriptor descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!descriptor.valid()) return failure_of(errno);
  const mode_t permissions =
      existing != nullptr ? (existing->st_mode & 07777) : (new_file_permissions & ~current_umask());
  ::fchmod(descriptor.get(), permissions);  // some file systems keep no permissions
  int error = 0;
  if (!write_all(descriptor.get(), bytes) || ::fsync(descriptor.get()) != 0) error = errno;
  if (!descriptor.close() && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure_of(error);
  }
  sync_folder(folder_of(target));
  return {};
}

// The lock kept in `target`.lock: a regular file of its own, never a link (a link could
// put it outside the folder, or on the file that every replacement swaps out).
FileLocking lock_at(const fs::path& target, double timeout_s) {
  FileLocking result;
  const auto fail = [&result](FileResult failure) {
    static_cast<FileResult&>(result) = std::move(failure);
    result.lock.reset();
    return std::move(result);
  };
  const std::string lock_path = target.string() + std::string(lock_file_suffix);
  const int descriptor =
      ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
             new_file_permissions);
  if (descriptor < 0 && errno == ELOOP) {
    return fail({FileStatus::failed, "the lock file is a symbolic link"});
  }
  if (descriptor < 0) return fail(failure_of(errno));
  result.lock = std::make_unique<PosixLock>(descriptor);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    return fail({FileStatus::failed, "the lock file is not a regular file"});
  }
  if (info.st_nlink != 1) {  // a hard link: perhaps the very file it guards
    return fail({FileStatus::failed, "the lock file is also another file"});
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      return fail({FileStatus::failed, std::generic_category().message(errno)});
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail({FileStatus::failed, std::string(lock_held_reason)});
    }
    std::this_thread::sleep_for(lock_retry_interval);
  }
  remove_leftovers(target);
  return result;
}

// A file written line by line through one descriptor, opened with O_APPEND.
//
// Ahead of a large addition (a long trace writes a megabyte at a time), room on the
// disk is set aside beyond the file's end, as much as the file already holds (at least
// the addition, at most 32 MB): the file system then finds the blocks of the next
// additions allocated, which costs it much less than allocating them one by one as they
// are written. The size stays that of what was written; the room left over is given
// back when the file is closed. Where the system cannot set room aside (another file
// system, a full disk), the file grows as it would have.
class PosixLines final : public LineFile {
 public:
  explicit PosixLines(int descriptor) : descriptor_(descriptor) {}
  ~PosixLines() override {
    struct stat info {};
    if (reserved_end_ > 0 && ::fstat(descriptor_.get(), &info) == 0) {
      while (::ftruncate(descriptor_.get(), info.st_size) != 0 && errno == EINTR) {
      }
    }
  }
  PosixLines(const PosixLines&) = delete;
  PosixLines& operator=(const PosixLines&) = delete;

  FileResult add_lines(std::string_view lines) override {
    if (lines.size() >= large_addition) reserve_ahead(lines.size());
    if (const int error = append_whole(descriptor_.get(), lines); error != 0) {
      reserved_end_ = 0;  // taking the addition back gave the room back too
      return failure_of(error);
    }
    return {};
  }

 private:
  static constexpr std::size_t large_addition = 64 * 1024;

  void reserve_ahead(std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(FALLOC_FL_KEEP_SIZE)
    constexpr off_t most_set_aside = off_t{32} << 20;
    struct stat info {};
    if (!reserving_ || ::fstat(descriptor_.get(), &info) != 0) return;
    const auto addition = static_cast<off_t>(bytes);
    if (info.st_size + addition <= reserved_end_) return;
    const off_t ahead = std::max(addition, std::min(info.st_size, most_set_aside));
    if (::fallocate(descriptor_.get(), FALLOC_FL_KEEP_SIZE, info.st_size, ahead) != 0) {
      reserving_ = false;
      return;
    }
    reserved_end_ = info.st_size + ahead;
#else
    static_cast<void>(bytes);
    reserving_ = false;  // this system has no way to set room aside
#endif
  }

  Descriptor descriptor_;
  bool reserving_ = true;
  off_t reserved_end_ = 0;  // room is set aside up to here
};

// The first `limit` bytes of an open file, and whether they are all of it.
bool read_start(int descriptor, std::size_t limit, std::string& bytes) {
  char buffer[read_chunk_bytes];
  for (;;) {
    const std::size_t room = limit - bytes.size();
    const ssize_t got = ::pread(descriptor, buffer, std::min(sizeof buffer, room + 1),
                                static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    const auto count = static_cast<std::size_t>(got);
    bytes.append(buffer, std::min(count, room));
    if (count > room) return false;
  }
}

}  // namespace

NativeFileStore::NativeFileStore(const std::filesystem::path& folder)
    : folder_(folder.empty() ? folder : fs::absolute(folder)) {}

std::string NativeFileStore::path_of(std::string_view name) const {
  const fs::path given(name);
  if (folder_.empty() || given.is_absolute()) return std::string(name);
  return (folder_ / given).string();
}

FileRead NativeFileStore::read_file(std::string_view name, std::size_t limit) {
  FileRead result;
  const std::string path = path_of(name);
  struct stat info {};
  // A FIFO or a device is turned away before it is opened: opening one can block.
  if (::stat(path.c_str(), &info) != 0) {
    static_cast<FileResult&>(result) = failure_of(errno);
    return result;
  }
  if (!is_file(info)) {
    static_cast<FileResult&>(result) = not_a_file();
    return result;
  }
  const Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!descriptor.valid()) {
    static_cast<FileResult&>(result) = failure_of(errno);
    return result;
  }
  if (::fstat(descriptor.get(), &info) != 0 || !is_file(info)) {  // swapped in meanwhile
    static_cast<FileResult&>(result) = not_a_file();
    return result;
  }
  result.bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
  char buffer[read_chunk_bytes];
  for (;;) {
    const std::size_t room = limit - result.bytes.size();
    // One byte beyond the limit tells whether the file goes on.
    const ssize_t got = ::read(descriptor.get(), buffer, std::min(sizeof buffer, room + 1));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      static_cast<FileResult&>(result) = failure_of(errno);
      result.bytes.clear();
      return result;
    }
    if (got == 0) return result;
    const auto count = static_cast<std::size_t>(got);
    result.bytes.append(buffer, std::min(count, room));
    if (count > room) {
      result.whole = false;
      return result;
    }
  }
}

FileResult NativeFileStore::check_replaceable(std::string_view name) {
  const fs::path target = target_of(path_of(name));
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return not_a_file();
    if (::access(target.c_str(), W_OK) != 0) return failure_of(errno);
  } else if (errno != ENOENT) {
    return failure_of(errno);
  }
  // The new contents are written in the same folder and renamed there.
  if (::access(folder_of(target).c_str(), W_OK | X_OK) != 0) return failure_of(errno);
  return {};
}

FileResult NativeFileStore::replace_file(std::string_view name, std::string_view bytes) {
  const fs::path target = target_of(path_of(name));
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return not_a_file();
  return replace_at(target, bytes, exists ? &existing : nullptr);
}

FileResult NativeFileStore::replace_own_file(std::string_view name, std::string_view bytes) {
  const std::string path = path_of(name);
  const OwnPlace place = own_place(path);
  if (!place.problem.ok()) return place.problem;
  return replace_at(path, bytes, place.exists ? &place.info : nullptr);
}

FileResult NativeFileStore::append_file(std::string_view name, std::string_view bytes) {
  const std::string path = path_of(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failure_of(errno);
  if (!is_file(info)) return not_a_file();
  Descriptor descriptor(
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!descriptor.valid()) return failure_of(errno);
  if (const int error = append_whole(descriptor.get(), bytes); error != 0) {
    return failure_of(error);
  }
  if (!descriptor.close()) return failure_of(errno);
  return {};
}

LineFileOpening NativeFileStore::open_line_file(std::string_view name, std::size_t limit,
                                                const ReplaceableContents& replaceable) {
  LineFileOpening result;
  const auto fail = [&result](FileResult failure) {
    static_cast<FileResult&>(result) = std::move(failure);
    return std::move(result);
  };
  const std::string path = path_of(name);
  // Turned away before opening: a FIFO or a device can block or act when it is opened.
  if (const OwnPlace place = own_place(path); !place.problem.ok()) return fail(place.problem);
  const int descriptor = ::open(
      path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
      new_file_permissions);
  if (descriptor < 0) return fail(errno == ELOOP ? a_link() : failure_of(errno));
  auto lines = std::make_unique<PosixLines>(descriptor);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return fail(not_a_file());
  if (info.st_size > 0) {
    std::string start;
    const bool whole = read_start(descriptor, limit, start);
    if (!replaceable(start, whole)) return fail({FileStatus::other_contents, {}});
    if (::ftruncate(descriptor, 0) != 0) return fail(failure_of(errno));
  }
  result.file = std::move(lines);
  return result;
}

bool NativeFileStore::same_file(std::string_view one_name, std::string_view other_name) {
  const std::string one = path_of(one_name);
  const std::string other = path_of(other_name);
  struct stat one_info {};
  struct stat other_info {};
  if (::stat(one.c_str(), &one_info) == 0 && ::stat(other.c_str(), &other_info) == 0) {
    return one_info.st_dev == other_info.st_dev && one_info.st_ino == other_info.st_ino;
  }
  std::error_code error;
  const fs::path one_place = fs::weakly_canonical(fs::absolute(fs::path(one)), error);
  if (error) return false;
  return one_place == fs::weakly_canonical(fs::absolute(fs::path(other)), error) && !error;
}

FileLocking NativeFileStore::lock_file(std::string_view name, double timeout_s) {
  const fs::path target = target_of(path_of(name));
  struct stat info {};
  FileLocking refused;
  if (::stat(target.c_str(), &info) != 0) {
    static_cast<FileResult&>(refused) = failure_of(errno);
    return refused;
  }
  if (!S_ISREG(info.st_mode)) {  // no lock file beside a device
    static_cast<FileResult&>(refused) = not_a_file();
    return refused;
  }
  return lock_at(target, timeout_s);
}

FileLocking NativeFileStore::lock_name(std::string_view name, double timeout_s) {
  const std::string path = path_of(name);
  if (const OwnPlace place = own_place(path); !place.problem.ok()) {
    FileLocking refused;
    static_cast<FileResult&>(refused) = place.problem;
    return refused;
  }
  return lock_at(path, timeout_s);
}

}  // namespace platform::native
