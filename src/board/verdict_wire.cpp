/*
 * Carries a verdict between processes as bytes. verdict_record and verdict_from_record convert
 * between the verdict and a flat record, and write_record and read_record move a record over a
 * descriptor behind an 8-byte length. Numbers keep the machine's byte order and width, so both
 * ends must agree on them. A record that is short, too long or malformed gives none, not part of a
 * verdict.
 */
#include "board/verdict_wire.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace board {
namespace {

// The argument's type sets the width on the wire, hence the casts to fixed-size types at the
// calls. Changing one means changing the matching get.
template <typename Number>
void put(std::string& out, Number value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
void put_text(std::string& out, std::string_view text) {
  put(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// Reads the record front to back; every read checks that the bytes are there.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  template <typename Number>
  bool get(Number& value) {
    if (bytes_.size() < sizeof value) return false;
    // Copied because a number after a text may start at an unaligned address.
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }
  bool get_text(std::string& text) {
    std::uint32_t size = 0;
    // A failure here may already have consumed the size, so the caller must give up on the record.
    if (!get(size) || bytes_.size() < size) return false;
    text = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return true;
  }
  bool done() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// One write may take only part of the data, and a signal may interrupt it before any is taken;
// both go round again. A size of 0 succeeds without a call.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    // 0 means the other end closed before everything came, which fails like an error.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

// verdict_from_record reads the fields in this same order: kind, reason, count, then name, score
// and key of each game.
std::string verdict_record(const Verdict& verdict) {
  std::string out;
  put(out, static_cast<std::uint8_t>(verdict.kind));
  put_text(out, verdict.reason);
  put(out, static_cast<std::uint32_t>(verdict.games.size()));
  for (const VerifiedGame& game : verdict.games) {
    put_text(out, game.name);
    put(out, game.score);
    put_text(out, game.key);
  }
  return out;
}

std::optional<Verdict> verdict_from_record(std::string_view record) {
  Cursor cursor(record);
  // Read as a plain byte, so that the value is checked before it becomes a VerdictKind. A kind
  // numbered above cut_short is refused until that bound is moved.
  std::uint8_t kind = 0;
  std::uint32_t games = 0;
  Verdict verdict{VerdictKind::no_game, {}, {}};
  // The replay process itself never says that replays are unavailable.
  if (!cursor.get(kind) || kind > static_cast<std::uint8_t>(VerdictKind::cut_short) ||
      kind == static_cast<std::uint8_t>(VerdictKind::unavailable) ||
      !cursor.get_text(verdict.reason) || !cursor.get(games)) {
    return std::nullopt;
  }
  verdict.kind = static_cast<VerdictKind>(kind);
  // The count reserves nothing: a huge one with no games behind it stops at the first read.
  for (std::uint32_t i = 0; i < games; ++i) {
    VerifiedGame game;
    if (!cursor.get_text(game.name) || !cursor.get(game.score) || !cursor.get_text(game.key)) {
      return std::nullopt;
    }
    verdict.games.push_back(std::move(game));
  }
  // Bytes left over mean that the two sides disagree on the layout.
  if (!cursor.done()) return std::nullopt;
  return verdict;
}

bool write_record(int fd, std::string_view bytes) {
  const std::uint64_t size = bytes.size();
  return write_all(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
         write_all(fd, bytes.data(), bytes.size());
}

std::optional<std::string> read_record(int fd, std::size_t max_bytes) {
  std::uint64_t size = 0;
  // The size is checked before the string is made, so a wrong length cannot ask for more than
  // max_bytes. After a failure the descriptor may stand in the middle of a record and should not
  // be read further.
  if (!read_all(fd, reinterpret_cast<char*>(&size), sizeof size) || size > max_bytes) {
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  if (!read_all(fd, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace board
