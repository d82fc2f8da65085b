// Folders of the operating system: made with their parents, and checked to be folders a
// program can keep its files in.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files/file_store.h"

namespace platform::native {

// Makes `folder` and the folders above it that are missing. ok once it is a folder (a
// link to one counts) that may be written; not_a_file when it or a folder on its path is
// a file; failed for the rest (permission, a read-only disk), with the system's words.
FileResult make_folder(const std::filesystem::path& folder);

// The folder the program was started in.
std::filesystem::path working_folder();

// A new folder of this user's in the system's temporary folder, named `prefix` and six
// letters; empty when none can be made.
std::filesystem::path make_temporary_folder(std::string_view prefix);

}  // namespace platform::native
