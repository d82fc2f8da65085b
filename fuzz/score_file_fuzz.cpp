// The game-over path of the high-score table on an arbitrary "scores.txt": load, enter a
// score, save. The load may fail only as a load can ("Input past end of file", "Overflow"),
// leaving the file as it was; what is written must read back, and it is stable: loading it
// and saving it again without a new score leaves every byte as it is. The one change the
// second rewrite may make is to drop spaces at the ends of a name, which only a name in
// double quotes (from the file or typed) brings into the first one.
//
// Input: 4 bytes of score (a frame count), 1 byte of name length n, n bytes of the typed
// name line, then the contents of "scores.txt".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/devices.h"
#include "devices/line_entry.h"
#include "front/high_scores.h"
#include "fuzz_check.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr char score_file[] = "scores.txt";
constexpr std::size_t score_bytes = 4;

bool has_spaces_at_its_ends(const std::string& name) {
  return !name.empty() && (name.front() == ' ' || name.back() == ' ');
}

// One game over without a new score: load and save; the bytes written.
std::string rewrite(devices::Devices& d) {
  try {
    const front::HighScoreTable table = front::load_high_scores(d);
    front::save_high_scores(d, table);
    d.files.close_all_files();
  } catch (const devices::Failure&) {
    fuzz::check(false, "a file that the game wrote reads back");
  }
  return fuzz::read_file(score_file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  if (size < score_bytes + 1) return 0;
  const std::uint32_t frames =
      data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24;
  const auto score = static_cast<float>(frames);
  const std::size_t name_length = data[score_bytes];
  const std::string_view rest(reinterpret_cast<const char*>(data + score_bytes + 1),
                              size - score_bytes - 1);
  if (rest.size() < name_length) return 0;
  // The line editor stores only character codes from 32 on; the name is its text item.
  std::string line(rest.substr(0, name_length));
  for (char& c : line) c = static_cast<unsigned char>(c) < 32 ? ' ' : c;
  const std::optional<std::string> player_name = devices::parse_text_item(line);
  if (!player_name) return 0;  // "Redo from start"
  const std::string_view original = rest.substr(name_length);
  const fuzz::WorkIn work_in(scratch);
  fuzz::write_file(score_file, original);

  platform::headless::HeadlessPlatform platform;
  devices::Devices d(platform);
  front::HighScoreTable table;
  try {
    table = front::load_high_scores(d);
  } catch (const devices::Failure& failure) {
    fuzz::check(failure.error == devices::Error::input_past_end_of_file ||
                    failure.error == devices::Error::overflow,
                "loading fails only at the end of the file or with Overflow");
    d.files.close_all_files();
    fuzz::check(fuzz::read_file(score_file) == original, "a failed load leaves the file as it was");
    return 0;
  }
  table = front::enter_score(table, score, *player_name);
  front::save_high_scores(d, table);
  d.files.close_all_files();
  const std::string first = fuzz::read_file(score_file);

  bool spaces_at_name_ends = false;
  for (const front::HighScoreEntry& entry : table.slots) {
    spaces_at_name_ends = spaces_at_name_ends || has_spaces_at_its_ends(entry.name);
  }
  const std::string second = rewrite(d);
  if (!spaces_at_name_ends) fuzz::check(second == first, "the written file is stable");
  fuzz::check(rewrite(d) == second, "the file is stable after the second rewrite");
  return 0;
}
