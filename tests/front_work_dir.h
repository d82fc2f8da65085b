// A fresh temporary directory that a test works in: the game's files ("ql.pic",
// "scores.txt") are fixed names in the current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "platform/native/folders.h"

// Moves the process into a new folder before each test and back out afterwards, so relative names
// resolve there; the current directory is process-wide, so tests sharing a process must not
// overlap.
class FrontWorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion below, because TearDown runs even when SetUp fails.
    previous_ = std::filesystem::current_path();
    dir_ = platform::native::make_temporary_folder("trench-front-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave first: some systems refuse to remove a process's current directory.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  static void write_file(const std::string& name, std::string_view bytes) {
    // Binary mode keeps "\r\n" and byte 26 exactly as given.
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  static void write_file(const std::string& name, std::span<const std::uint8_t> bytes) {
    write_file(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static std::string read_file(const std::string& name) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
