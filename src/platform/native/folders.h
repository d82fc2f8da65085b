// Folders on a POSIX file system: made with their parents, and checked to be folders a
// program can keep its files in.
#pragma once

#include <filesystem>

#include "platform/files/file_store.h"

namespace platform::native {

// Makes `folder` and the folders above it that are missing. ok once it is a folder (a
// link to one counts) that may be written; not_a_file when it or a folder on its path is
// a file; failed for the rest (permission, a read-only disk), with the system's words.
FileResult make_folder(const std::filesystem::path& folder);

// The folder the program was started in.
std::filesystem::path working_folder();

}  // namespace platform::native
