// The tapes that wait to be sent to the score board: a folder in the game's folder with
// one file per session (NAME.tape), each replaced whole and at once by the longer tape
// of the same session, so a crash leaves every waiting tape complete. It holds a bounded
// number: the oldest go first when there are more. Several games may share the folder:
// a lock beside the tapes makes each change one step, and a tape that was sent is
// removed only while the file still holds it, never a newer one put there since. Symbolic links are
// never followed, neither the folder nor its entries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace submit {

// The folder in the game's folder that holds them.
constexpr std::string_view queue_folder_name = "board-queue";
constexpr std::size_t max_queued_tapes = 16;

class TapeQueue {
 public:
  explicit TapeQueue(std::filesystem::path folder, std::size_t max_tapes = max_queued_tapes)
      : folder_(std::move(folder)), max_tapes_(max_tapes) {}

  // The sessions waiting, oldest first (names sort by age).
  std::vector<std::string> sessions() const;
  // Makes the folder if need be and the session's file the tape, on the disk when it
  // returns. Then drops the oldest others beyond the bound; their names are given back.
  // Throws std::runtime_error with the reason when the file cannot be written.
  std::vector<std::string> put(const std::string& session, std::string_view tape);
  // The session's tape, read as a tape; none when it is gone, or cannot be read or is no
  // tape (a fault to report, in `problem`).
  std::optional<std::string> tape_of(const std::string& session, std::string& problem) const;
  // Removes the session's file if it still holds the tape `sent`, not a newer one.
  void remove_sent(const std::string& session, std::string_view sent);
  // Removes what a write killed midway left behind (temporaries older than a minute).
  void clean_up() const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path file_of(const std::string& session) const;

  std::filesystem::path folder_;
  std::size_t max_tapes_;
};

// A name for this session's file, unique among the sessions of this folder and later
// than any before it: the time of the start (UTC) and the process ID.
std::string new_session_name();

}  // namespace submit
