// The file store on Windows. What it keeps of the POSIX one: reads of plain files only
// (devices refused by name before they are opened, the null device read as empty),
// replacement through a flushed temporary file beside the file moved over it with
// write-through, appends at the end of the file that are taken back when cut short, a
// lock file held with LockFileEx, and files the program writes for itself opened
// without following a reparse point (a symbolic link or a junction). What it cannot: a
// folder cannot be flushed (the write-through move stands for it), and a replaced file
// takes its folder's permissions, not its own.
#include "platform/native/native_file_store.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/native/win32/text.h"

namespace platform::native {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t read_chunk_bytes = 64 * 1024;
constexpr std::size_t unique_length = 6;  // the temporary's letters, as mkstemp makes them
constexpr int unique_tries = 100;
constexpr auto lock_retry_interval = std::chrono::milliseconds(5);
constexpr std::string_view not_a_file_reason = "not a regular file";
constexpr std::string_view link_reason = "a symbolic link, which is not followed";
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Names that open a device wherever they stand, with any extension ("nul.txt" too).
constexpr std::array<std::wstring_view, 22> device_names = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
    L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
    L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};

// A handle that is closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes now; a failed close can mean that written bytes were lost.
  bool close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

class Win32Lock final : public FileLock {
 public:
  explicit Win32Lock(HANDLE handle) : handle_(handle) {}
  ~Win32Lock() override {
    if (locked_) {
      OVERLAPPED start{};
      ::UnlockFileEx(handle_.get(), 0, 1, 0, &start);
    }
  }
  HANDLE handle() const { return handle_.get(); }
  void mark_locked() { locked_ = true; }

 private:
  Handle handle_;  // closing the lock file lets the lock go
  bool locked_ = false;
};

FileStatus status_of(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                 error == ERROR_BAD_NETPATH || error == ERROR_INVALID_DRIVE ||
                 error == ERROR_BAD_PATHNAME
             ? FileStatus::not_found
             : FileStatus::failed;
}
FileResult failure_of(DWORD error) { return {status_of(error), error_words(error)}; }
FileResult last_failure() { return failure_of(::GetLastError()); }
FileResult not_a_file() { return {FileStatus::not_a_file, std::string(not_a_file_reason)}; }
FileResult a_link() { return {FileStatus::not_a_file, std::string(link_reason)}; }

std::wstring upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

// A device's name: a reserved name (with any extension) or a \\.\ path.
bool names_a_device(const fs::path& path) {
  const std::wstring& text = path.native();
  if (text.starts_with(L"\\\\.\\")) return true;
  std::wstring stem = upper(path.filename().native());
  stem = stem.substr(0, stem.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
  return std::find(device_names.begin(), device_names.end(), stem) != device_names.end();
}
bool names_the_null_device(const fs::path& path) {
  std::wstring stem = upper(path.filename().native());
  return stem.substr(0, stem.find(L'.')) == L"NUL";
}

// What a path holds, without following a final reparse point: nothing, a file, a
// folder or a reparse point (a link or a junction).
enum class Kind : std::uint8_t { none, file, folder, link, device };
struct Place {
  Kind kind = Kind::none;
  DWORD attributes = 0;
  FileResult problem;  // set when the system could not say
};
Place place_of(const fs::path& path) {
  Place place;
  if (names_a_device(path)) {
    place.kind = Kind::device;
    return place;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) {
    const DWORD error = ::GetLastError();
    if (status_of(error) != FileStatus::not_found) place.problem = failure_of(error);
    return place;
  }
  place.attributes = data.dwFileAttributes;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    place.kind = Kind::link;
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    place.kind = Kind::folder;
  } else {
    place.kind = Kind::file;
  }
  return place;
}

// The file a path leads to once every link on the way is followed; the path itself when
// nothing is there yet.
fs::path target_of(const fs::path& path) {
  const Handle handle(::CreateFileW(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return path;
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), final.data(),
                                                     static_cast<DWORD>(final.size()), 0);
    if (length == 0) return path;
    if (length < final.size()) {
      final.resize(length);
      return fs::path(final);
    }
    final.resize(length + 1);
  }
}

// What a followed path holds: a regular file, a folder, a device or nothing.
Place followed_place_of(const fs::path& path) {
  Place place = place_of(path);
  if (place.kind == Kind::link) place = place_of(target_of(path));
  if (place.kind == Kind::link) place.kind = Kind::none;  // a link to nothing
  return place;
}

fs::path folder_of(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(L".") : folder;
}

// A replacement is written to ".NAME.XXXXXX" beside NAME, then moved over it.
std::wstring temporary_prefix(const fs::path& target) {
  return L'.' + target.filename().native() + L'.';
}

bool is_temporary_of(const std::wstring& file, const std::wstring& prefix) {
  if (file.size() != prefix.size() + unique_length || !file.starts_with(prefix)) return false;
  return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                     [](wchar_t c) { return std::iswalnum(c) != 0; });
}

// Removes the temporaries of a replacement of `target` that was killed midway.
void remove_leftovers(const fs::path& target) {
  const std::wstring prefix = temporary_prefix(target);
  std::error_code error;
  fs::directory_iterator entry(folder_of(target), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code ignored;
    if (is_temporary_of(entry->path().filename().native(), prefix) &&
        entry->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::remove(entry->path(), ignored);
    }
  }
}

bool write_all(HANDLE handle, std::string_view bytes, bool at_end) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    // An offset of all ones writes at the end of the file, as O_APPEND does.
    OVERLAPPED end{};
    end.Offset = end.OffsetHigh = 0xFFFFFFFF;
    DWORD written = 0;
    if (::WriteFile(handle, bytes.data(), chunk, &written, at_end ? &end : nullptr) == 0) {
      return false;
    }
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool truncate_to(HANDLE handle, LONGLONG size) {
  LARGE_INTEGER position{};
  position.QuadPart = size;
  return ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0 &&
         ::SetEndOfFile(handle) != 0;
}

// Adds `bytes` at the end of the file, or nothing: a write that the system cuts short (a
// full disk) is taken back, so the file never ends in a part.
FileResult append_whole(HANDLE handle, std::string_view bytes) {
  LARGE_INTEGER before{};
  if (::GetFileSizeEx(handle, &before) == 0) return last_failure();
  if (write_all(handle, bytes, true)) return {};
  const DWORD error = ::GetLastError();
  truncate_to(handle, before.QuadPart);
  return failure_of(error);
}

// Writes `bytes` to a temporary file beside `target`, flushes it and moves it over
// `target` with write-through (a move never follows a link: it replaces the link).
FileResult replace_at(const fs::path& target, std::string_view bytes) {
  const fs::path folder = folder_of(target);
  fs::path temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < unique_tries && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = folder / (temporary_prefix(target) + unique_letters());
    created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Handle handle(created);
  if (!handle.valid()) return last_failure();
  DWORD error = 0;
  if (!write_all(handle.get(), bytes, false) || ::FlushFileBuffers(handle.get()) == 0) {
    error = ::GetLastError();
  }
  if (!handle.close() && error == 0) error = ::GetLastError();
  if (error == 0 && ::MoveFileExW(temporary.c_str(), target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = ::GetLastError();
  }
  if (error != 0) {
    ::DeleteFileW(temporary.c_str());
    return failure_of(error);
  }
  return {};
}

// A read-only file may not be written: Windows's own word for it.
FileResult check_writable(const Place& place) {
  if ((place.attributes & FILE_ATTRIBUTE_READONLY) != 0) return failure_of(ERROR_ACCESS_DENIED);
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
  fs::path lock_path = target;
  lock_path += widen(lock_file_suffix);
  const Place place = place_of(lock_path);
  if (place.kind == Kind::link)
    return fail({FileStatus::failed, "the lock file is a symbolic link"});
  if (place.kind == Kind::folder || place.kind == Kind::device) {
    return fail({FileStatus::failed, "the lock file is not a regular file"});
  }
  const HANDLE handle =
      ::CreateFileW(lock_path.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(last_failure());
  auto lock = std::make_unique<Win32Lock>(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) == 0) return fail(last_failure());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail({FileStatus::failed, "the lock file is a symbolic link"});
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(handle) != FILE_TYPE_DISK) {
    return fail({FileStatus::failed, "the lock file is not a regular file"});
  }
  if (info.nNumberOfLinks != 1) {  // a hard link: perhaps the very file it guards
    return fail({FileStatus::failed, "the lock file is also another file"});
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  for (;;) {
    OVERLAPPED start{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &start) != 0) {
      break;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return fail(failure_of(error));
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail({FileStatus::failed, std::string(lock_held_reason)});
    }
    std::this_thread::sleep_for(lock_retry_interval);
  }
  lock->mark_locked();
  result.lock = std::move(lock);
  remove_leftovers(target);
  return result;
}

// A file written line by line through one handle, each addition at its end.
class Win32Lines final : public LineFile {
 public:
  explicit Win32Lines(HANDLE handle) : handle_(handle) {}
  FileResult add_lines(std::string_view lines) override {
    return append_whole(handle_.get(), lines);
  }

 private:
  Handle handle_;
};

// Reads from the handle's position: at most `limit` bytes into `bytes`, and whether they
// are all there was. False with the error set when a read fails.
bool read_up_to(HANDLE handle, std::size_t limit, std::string& bytes, bool& whole) {
  std::string buffer(read_chunk_bytes, '\0');
  for (;;) {
    const std::size_t room = limit - bytes.size();
    // One byte beyond the limit tells whether the file goes on.
    DWORD got = 0;
    const auto asked = static_cast<DWORD>(std::min(buffer.size(), room + 1));
    if (::ReadFile(handle, buffer.data(), asked, &got, nullptr) == 0) {
      return ::GetLastError() == ERROR_HANDLE_EOF;
    }
    if (got == 0) return true;
    bytes.append(buffer.data(), std::min<std::size_t>(got, room));
    if (got > room) {
      whole = false;
      return true;
    }
  }
}

}  // namespace

NativeFileStore::NativeFileStore(const std::filesystem::path& folder)
    : folder_(folder.empty() ? folder : fs::absolute(folder)) {}

std::string NativeFileStore::path_of(std::string_view name) const {
  const fs::path given = path_from_utf8(name);
  if (folder_.empty() || given.is_absolute()) return std::string(name);
  return utf8_of(folder_ / given);
}

FileRead NativeFileStore::read_file(std::string_view name, std::size_t limit) {
  FileRead result;
  const auto fail = [&result](FileResult failure) {
    static_cast<FileResult&>(result) = std::move(failure);
    result.bytes.clear();
    return std::move(result);
  };
  const fs::path path = path_from_utf8(path_of(name));
  // A device is turned away before it is opened: opening one can block or act.
  if (names_a_device(path)) {
    if (names_the_null_device(path)) return result;
    return fail(not_a_file());
  }
  const Place place = followed_place_of(path);
  if (!place.problem.ok()) return fail(place.problem);
  if (place.kind == Kind::none) return fail(failure_of(ERROR_FILE_NOT_FOUND));
  if (place.kind != Kind::file) return fail(not_a_file());
  const Handle handle(::CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) return fail(last_failure());
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return fail(not_a_file());  // swapped in
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle.get(), &size) != 0) {
    result.bytes.reserve(std::min(static_cast<std::size_t>(size.QuadPart), limit));
  }
  if (!read_up_to(handle.get(), limit, result.bytes, result.whole)) return fail(last_failure());
  return result;
}

FileResult NativeFileStore::check_replaceable(std::string_view name) {
  const fs::path target = target_of(path_from_utf8(path_of(name)));
  const Place place = followed_place_of(target);
  if (!place.problem.ok()) return place.problem;
  if (place.kind == Kind::folder || place.kind == Kind::device) return not_a_file();
  if (place.kind == Kind::file) {
    if (FileResult writable = check_writable(place); !writable.ok()) return writable;
  }
  // The new contents are written in the same folder and moved there.
  const Place folder = followed_place_of(folder_of(target));
  if (!folder.problem.ok()) return folder.problem;
  if (folder.kind != Kind::folder) return failure_of(ERROR_PATH_NOT_FOUND);
  return {};
}

FileResult NativeFileStore::replace_file(std::string_view name, std::string_view bytes) {
  const fs::path target = target_of(path_from_utf8(path_of(name)));
  const Place place = followed_place_of(target);
  if (!place.problem.ok()) return place.problem;
  if (place.kind == Kind::folder || place.kind == Kind::device) return not_a_file();
  if (FileResult writable = check_writable(place); !writable.ok()) return writable;
  return replace_at(target, bytes);
}

FileResult NativeFileStore::replace_own_file(std::string_view name, std::string_view bytes) {
  const fs::path path = path_from_utf8(path_of(name));
  const Place place = place_of(path);
  if (!place.problem.ok()) return place.problem;
  if (place.kind == Kind::link) return a_link();
  if (place.kind == Kind::folder || place.kind == Kind::device) return not_a_file();
  if (FileResult writable = check_writable(place); !writable.ok()) return writable;
  return replace_at(path, bytes);
}

FileResult NativeFileStore::append_file(std::string_view name, std::string_view bytes) {
  const fs::path path = path_from_utf8(path_of(name));
  if (names_a_device(path)) return names_the_null_device(path) ? FileResult{} : not_a_file();
  const Place place = followed_place_of(path);
  if (!place.problem.ok()) return place.problem;
  if (place.kind == Kind::none) return failure_of(ERROR_FILE_NOT_FOUND);
  if (place.kind != Kind::file) return not_a_file();
  Handle handle(::CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return last_failure();
  if (FileResult added = append_whole(handle.get(), bytes); !added.ok()) return added;
  if (!handle.close()) return last_failure();
  return {};
}

LineFileOpening NativeFileStore::open_line_file(std::string_view name, std::size_t limit,
                                                const ReplaceableContents& replaceable) {
  LineFileOpening result;
  const auto fail = [&result](FileResult failure) {
    static_cast<FileResult&>(result) = std::move(failure);
    return std::move(result);
  };
  const fs::path path = path_from_utf8(path_of(name));
  // Turned away before opening: a device can block or act when it is opened.
  const Place place = place_of(path);
  if (!place.problem.ok()) return fail(place.problem);
  if (place.kind == Kind::link) return fail(a_link());
  if (place.kind == Kind::folder || place.kind == Kind::device) return fail(not_a_file());
  const HANDLE handle = ::CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(last_failure());
  auto lines = std::make_unique<Win32Lines>(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) == 0) return fail(last_failure());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return fail(a_link());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      ::GetFileType(handle) != FILE_TYPE_DISK) {
    return fail(not_a_file());
  }
  if (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0) {
    std::string start;
    bool whole = true;
    if (!read_up_to(handle, limit, start, whole)) return fail(last_failure());
    if (!replaceable(start, whole)) return fail({FileStatus::other_contents, {}});
    if (!truncate_to(handle, 0)) return fail(last_failure());
  }
  result.file = std::move(lines);
  return result;
}

bool NativeFileStore::same_file(std::string_view one_name, std::string_view other_name) {
  const fs::path one = path_from_utf8(path_of(one_name));
  const fs::path other = path_from_utf8(path_of(other_name));
  const auto identity = [](const fs::path& path, BY_HANDLE_FILE_INFORMATION& info) {
    const Handle handle(::CreateFileW(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.valid() && ::GetFileInformationByHandle(handle.get(), &info) != 0;
  };
  BY_HANDLE_FILE_INFORMATION one_info{};
  BY_HANDLE_FILE_INFORMATION other_info{};
  if (!names_a_device(one) && !names_a_device(other) && identity(one, one_info) &&
      identity(other, other_info)) {
    return one_info.dwVolumeSerialNumber == other_info.dwVolumeSerialNumber &&
           one_info.nFileIndexHigh == other_info.nFileIndexHigh &&
           one_info.nFileIndexLow == other_info.nFileIndexLow;
  }
  std::error_code error;
  const fs::path one_place = fs::weakly_canonical(fs::absolute(one), error);
  if (error) return false;
  const fs::path other_place = fs::weakly_canonical(fs::absolute(other), error);
  return !error && upper(one_place.native()) == upper(other_place.native());
}

FileLocking NativeFileStore::lock_file(std::string_view name, double timeout_s) {
  const fs::path target = target_of(path_from_utf8(path_of(name)));
  const Place place = followed_place_of(target);
  FileLocking refused;
  if (!place.problem.ok()) {
    static_cast<FileResult&>(refused) = place.problem;
  } else if (place.kind == Kind::none) {
    static_cast<FileResult&>(refused) = failure_of(ERROR_FILE_NOT_FOUND);
  } else if (place.kind != Kind::file) {  // no lock file beside a device
    static_cast<FileResult&>(refused) = not_a_file();
  } else {
    return lock_at(target, timeout_s);
  }
  return refused;
}

FileLocking NativeFileStore::lock_name(std::string_view name, double timeout_s) {
  const fs::path path = path_from_utf8(path_of(name));
  const Place place = place_of(path);
  FileLocking refused;
  if (!place.problem.ok()) {
    static_cast<FileResult&>(refused) = place.problem;
  } else if (place.kind == Kind::link) {
    static_cast<FileResult&>(refused) = a_link();
  } else if (place.kind == Kind::folder || place.kind == Kind::device) {
    static_cast<FileResult&>(refused) = not_a_file();
  } else {
    return lock_at(path, timeout_s);
  }
  return refused;
}

}  // namespace platform::native
