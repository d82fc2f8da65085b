#include "submit/board_api.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/tapes/tape.h"

namespace submit {
namespace {

// The most of an answer that is read: a board's answer lists a tape's games, a few
// hundred bytes each.
constexpr std::size_t max_reply_bytes = 1 << 20;
constexpr std::size_t max_reason_chars = 200;

// The first line of a text, without control characters, cut to a readable length.
std::string one_line(std::string_view text) {
  std::string line;
  for (const char c : text.substr(0, text.find('\n'))) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() > max_reason_chars) line = line.substr(0, max_reason_chars) + "...";
  return line;
}

// A plain reason, or the message of a JSON one ({"error": "..."}).
std::string reason_of(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_object()) {
    for (const char* key : {"error", "message", "reason"}) {
      if (json.contains(key) && json[key].is_string())
        return one_line(json[key].get<std::string>());
    }
  }
  return one_line(body);
}

BoardReply taken(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  BoardReply reply;
  reply.kind = BoardReply::Kind::failed;
  reply.reason = "the board's answer is not what a board says";
  if (!json.is_object() || !json.contains("games") || !json["games"].is_array()) return reply;
  for (const nlohmann::json& game : json["games"]) {
    if (!game.is_object() || !game.contains("name") || !game["name"].is_string() ||
        !game.contains("score") || !game["score"].is_number_integer() || !game.contains("rank") ||
        !game["rank"].is_number_integer()) {
      return reply;
    }
    reply.games.push_back({one_line(game["name"].get<std::string>()),
                           game["score"].get<std::int64_t>(), game["rank"].get<std::int64_t>()});
  }
  if (json.contains("tape")) {
    const nlohmann::json& tape = json["tape"];
    reply.tape = tape.is_string() ? one_line(tape.get<std::string>()) : one_line(tape.dump());
  }
  reply.kind = BoardReply::Kind::taken;
  reply.reason.clear();
  return reply;
}

// The board's own answers to a request it will not take are JSON: {"error": "why"}. What
// a proxy or another server in its place answers (nginx's HTML 413 for a body over its
// limit, say) says nothing of the tape.
std::optional<std::string> board_refusal(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("error") || !json["error"].is_string()) {
    return std::nullopt;
  }
  return one_line(json["error"].get<std::string>());
}

}  // namespace

BoardReply read_reply(long status, std::string_view body) {
  // 201 for a tape with new games, 200 for one the board already had.
  if (status == 201 || status == 200) return taken(body);
  BoardReply reply;
  // What the board says of the tape itself: sending it again would change nothing. Any
  // other answer (a wrong address, a busy board's 429 or 503, a proxy) leaves it to be
  // sent again.
  if (status == 400 || status == 413 || status == 415 || status == 422) {
    if (const std::optional<std::string> refusal = board_refusal(body)) {
      reply.kind = BoardReply::Kind::refused;
      reply.reason = refusal->empty()
                         ? "the board refused the tape (" + std::to_string(status) + ")"
                         : *refusal;
      return reply;
    }
  }
  const std::string reason = reason_of(body);
  reply.kind = BoardReply::Kind::failed;
  reply.reason =
      "the board answered " + std::to_string(status) + (reason.empty() ? "" : ": " + reason);
  return reply;
}

std::string games_url(std::string_view board) {
  while (board.ends_with('/')) board.remove_suffix(1);
  return std::string(board) + "/api/games";
}

BoardReply send_tape(HttpClient& client, std::string_view board, std::string_view tape) {
  const HttpAnswer answer =
      client.post(games_url(board), tape, "text/plain; charset=utf-8", max_reply_bytes);
  if (!answer.answered) return {BoardReply::Kind::failed, {}, {}, answer.error};
  return read_reply(answer.status, answer.body);
}

std::optional<std::string> fetch_tape(HttpClient& client, const std::string& url,
                                      std::string& problem) {
  HttpAnswer answer = client.get(url, platform::max_tape_bytes);
  if (answer.too_large) {
    problem = "it is larger than " + std::to_string(platform::max_tape_bytes) +
              " bytes, more than any tape";
    return std::nullopt;
  }
  if (!answer.answered) {
    problem = answer.error;
    return std::nullopt;
  }
  if (answer.status != 200) {
    const std::string reason = reason_of(answer.body);
    problem = "the board answered " + std::to_string(answer.status) +
              (reason.empty() ? "" : ": " + reason);
    return std::nullopt;
  }
  return std::move(answer.body);
}

std::string reply_line(const BoardReply& reply) {
  if (reply.kind != BoardReply::Kind::taken) return reply.reason;
  if (reply.games.empty()) return "the board already has these games";
  const BoardGame& last = reply.games.back();
  return "rank " + std::to_string(last.rank) + ": " + last.name + ", " + std::to_string(last.score);
}

}  // namespace submit
