/*
 * Turns tape text into key entries and entries back into text. Parsing cuts the text into lines,
 * checks each line's read number against the one before, then hands the rest to a reader that
 * turns tokens into key strings. Entries go to a sink as they are read, so the same parser fills a
 * plain vector or any other store. Errors are thrown as TapeError with the line number, and the
 * file reader puts the file's name in front. Parsing and formatting share one table of key names.
 */
#include "platform/tapes/tape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "platform/keys/pc_keys.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  // Compared by length, so the leading 0 of an extended key does not end the string.
  std::string_view bytes;
};

// The keys a tape may name, with their key strings (one character, or 0 + scan code),
// the steering keys of long flights first, since names are looked up in this order.
// clang-format off
constexpr std::array<NamedKey, 25> named_keys = {{
    {"up", pc::extended(pc::scan::up)},
    {"down", pc::extended(pc::scan::down)},
    {"left", pc::extended(pc::scan::left)},
    {"right", pc::extended(pc::scan::right)},
    {"esc", pc::character(pc::esc)},
    {"enter", pc::character(pc::enter)},
    {"backspace", pc::character(pc::backspace)},
    {"tab", pc::character(pc::tab)},
    {"home", pc::extended(pc::scan::home)},
    {"end", pc::extended(pc::scan::end)},
    {"ins", pc::extended(pc::scan::insert)},
    {"del", pc::extended(pc::scan::delete_key)},
    {"ctrl-left", pc::extended(pc::scan::ctrl_left)},
    {"ctrl-right", pc::extended(pc::scan::ctrl_right)},
    {"ctrl-end", pc::extended(pc::scan::ctrl_end)},
    {"f1", pc::extended(pc::scan::f1 + 0)},
    {"f2", pc::extended(pc::scan::f1 + 1)},
    {"f3", pc::extended(pc::scan::f1 + 2)},
    {"f4", pc::extended(pc::scan::f1 + 3)},
    {"f5", pc::extended(pc::scan::f1 + 4)},
    {"f6", pc::extended(pc::scan::f1 + 5)},
    {"f7", pc::extended(pc::scan::f1 + 6)},
    {"f8", pc::extended(pc::scan::f1 + 7)},
    {"f9", pc::extended(pc::scan::f1 + 8)},
    {"f10", pc::extended(pc::scan::f1 + 9)},
}};
// clang-format on
constexpr std::string_view ctrl_break_name = "ctrl-break";

// A carriage return counts as blank because lines are cut at the line feed alone; a CRLF file
// would otherwise end each line in an unknown key.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The double quote is left out since quoted text has no escape for it; a tape writes that key as
// char:34.
bool is_quotable(char c) { return c >= ' ' && c <= '~' && c != '"'; }

// A word of the tape as a message shows it: bytes that are not printable ASCII (a NUL of a
// binary file, say) as \xNN, so that the message says what is there and ends where it should.
std::string shown(std::string_view word) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (const char c : word) {
    // Unsigned before the shift: a plain char may be negative, and byte 0xE9 must index the digits
    // e and 9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte <= '~') {
      text += c;
    } else {
      text += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    }
  }
  return text;
}

[[noreturn]] void fail_at(std::size_t line, std::string_view what) {
  throw TapeError("line " + std::to_string(line) + ": " + std::string(what));
}

// A whole decimal number in [low, high] filling all of `text`, or nothing.
template <typename Int>
std::optional<Int> parse_whole(std::string_view text, Int low, Int high) {
  Int value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Reaching the end matters as much as the absence of an error: for "12x" the conversion succeeds
  // with 12 and stops at the x. A number too large for Int comes back as an error, never wrapped.
  if (text.empty() || error != std::errc{} || stop != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Reads the tokens of one line after its READ, appending entries.
class LineReader {
 public:
  LineReader(std::string_view text, std::size_t line, TapeEntries& tape)
      : text_(text), line_(line), tape_(tape) {}

  void read_entries(std::uint64_t read) {
    std::size_t count = 0;
    while (next_token()) {
      read_token(read);
      ++count;
    }
    if (count == 0) fail_at(line_, "no keys after the read number");
  }

  // Skips blanks; true if a token follows (a `#` starts a comment to the end of the line).
  bool next_token() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    // Leaves the position on the token's first character, where read_token expects it.
    return pos_ < text_.size() && text_[pos_] != '#';
  }
  // The word up to the next blank or comment.
  std::string_view take_word() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '#') ++pos_;
    return text_.substr(start, pos_ - start);
  }

 private:
  void add(std::uint64_t read, bool ctrl_break, std::string_view key) {
    // Checked before each add, so one long quoted text cannot slip past the limit between lines.
    if (tape_.size() == max_tape_entries) {
      fail_at(line_, "more than " + std::to_string(max_tape_entries) + " keys");
    }
    tape_.add(read, ctrl_break, key);
  }

  void read_token(std::uint64_t read) {
    if (text_[pos_] == '"') return read_quoted(read);
    std::string_view word = take_word();
    if (word == ctrl_break_name) {
      add(read, true, {});
    } else if (word.starts_with("char:")) {
      // Zero is refused because a 0 byte opens the two-byte strings of extended keys.
      auto code = parse_whole<int>(word.substr(5), 1, 255);
      if (!code) fail_at(line_, "char:N needs N from 1 to 255: " + shown(word));
      // The view passed on points at this local, so a sink has to copy the key before add returns.
      const char key = static_cast<char>(*code);
      add(read, false, {&key, 1});
    } else if (word.starts_with("ext:")) {
      auto code = parse_whole<int>(word.substr(4), 0, 255);
      if (!code) fail_at(line_, "ext:N needs N from 0 to 255: " + shown(word));
      // The length is given explicitly below; measured as a C string, this key would be empty.
      const char key[] = {'\0', static_cast<char>(*code)};
      add(read, false, {key, 2});
    } else {
      for (const NamedKey& key : named_keys) {
        if (key.name == word) {
          add(read, false, key.bytes);
          return;
        }
      }
      fail_at(line_, "unknown key: " + shown(word));
    }
  }

  void read_quoted(std::uint64_t read) {
    // Steps over the opening quote; start then marks the first character of the text.
    std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (!is_quotable(text_[pos_])) fail_at(line_, "only printable ASCII inside quotes");
      ++pos_;
    }
    if (pos_ == text_.size()) fail_at(line_, "missing closing quote");
    if (pos_ == start) fail_at(line_, "empty quoted text");
    // One entry per character, all with the same read number: "Ab 1" gives four entries, the space
    // among them.
    for (std::size_t i = start; i < pos_; ++i) add(read, false, text_.substr(i, 1));
    ++pos_;
    // So "ab"enter is an error, while a comment may touch the closing quote.
    if (pos_ < text_.size() && !is_blank(text_[pos_]) && text_[pos_] != '#') {
      fail_at(line_, "a space must follow the closing quote");
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_;
  TapeEntries& tape_;
};

// The entries as a vector of TapeEntry.
class EntryList final : public TapeEntries {
 public:
  explicit EntryList(Tape& tape) : tape_(tape) {}
  void expect(std::size_t entries) override { tape_.reserve(entries); }
  void add(std::uint64_t read, bool ctrl_break, std::string_view key) override {
    tape_.push_back({read, ctrl_break, std::string(key)});
  }
  std::size_t size() const override { return tape_.size(); }

 private:
  // Not owned: the vector must outlive this list.
  Tape& tape_;
};

// The token that stands for one entry's key string.
std::string token_for(const TapeEntry& entry) {
  if (entry.ctrl_break) return std::string(ctrl_break_name);
  // Names are tried before the quoted and numeric forms, so a key in the table is written by its
  // name.
  for (const NamedKey& key : named_keys) {
    if (key.bytes == entry.bytes) return std::string(key.name);
  }
  if (entry.bytes.size() == 1 && is_quotable(entry.bytes[0])) return '"' + entry.bytes + '"';
  // Without the cast, byte 200 would be written as -56 where char is signed, and the parser would
  // refuse it.
  auto code = [](char c) { return std::to_string(static_cast<unsigned char>(c)); };
  if (entry.bytes.size() == 2 && entry.bytes[0] == '\0') return "ext:" + code(entry.bytes[1]);
  return "char:" + code(entry.bytes[0]);
}

}  // namespace

Tape parse_tape(std::string_view text) {
  Tape tape;
  EntryList entries(tape);
  parse_tape_into(text, entries);
  return tape;
}

// Entries reach the sink before later lines are checked, so after a throw it keeps those already
// added.
void parse_tape_into(std::string_view text, TapeEntries& tape) {
  // A line may hold several keys or none, so this is only an estimate; the cap keeps a file of
  // blank lines from reserving more than a tape may hold.
  tape.expect(std::min(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                       max_tape_entries));
  std::uint64_t last_read = 0;
  std::size_t line_number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank lines are skipped, so messages give the line's place in the whole text.
    ++line_number;

    LineReader reader(line, line_number, tape);
    if (!reader.next_token()) continue;  // blank or comment only
    std::string_view read_text = reader.take_word();
    auto read = parse_whole<std::uint64_t>(read_text, 0, UINT64_MAX);
    if (!read) fail_at(line_number, "a line must start with a read number: " + shown(read_text));
    // Equal numbers pass, so keys for one read may span lines: 12 after 12 is accepted, 11 after
    // 12 is not.
    if (*read < last_read) {
      fail_at(line_number,
              "read " + std::to_string(*read) + " comes after read " + std::to_string(last_read));
    }
    last_read = *read;
    reader.read_entries(*read);
  }
}

Tape tape_of_file(const FileRead& read, std::string_view name) {
  Tape tape;
  EntryList entries(tape);
  read_tape_file(read, name, entries);
  return tape;
}

void read_tape_file(const FileRead& read, std::string_view name, TapeEntries& entries) {
  const std::string file(name);
  if (read.status == FileStatus::not_a_file) throw TapeError("the tape " + file + " is not a file");
  if (!read.ok()) throw TapeError("cannot read the tape " + file + ": " + read.reason);
  // A partly read file is refused outright, since its cut-off text could still parse as a shorter
  // tape.
  if (!read.whole) {
    throw TapeError("the tape " + file + " is larger than " + std::to_string(max_tape_bytes) +
                    " bytes");
  }
  try {
    parse_tape_into(read.bytes, entries);
  } catch (const TapeError& error) {
    // The message becomes the name, then "line N:", then the fault, still as a TapeError.
    throw TapeError(file + ": " + error.what());
  }
}

// Quoted text comes back split, "Ab" at read 12 as two lines starting with 12. The entries must be
// in rising or equal read order for the result to parse.
std::string format_tape(const Tape& tape) {
  std::string text;
  for (const TapeEntry& entry : tape) {
    text += std::to_string(entry.read) + ' ' + token_for(entry) + '\n';
  }
  return text;
}

}  // namespace platform
