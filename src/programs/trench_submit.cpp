// trench-submit FILE [URL]: sends a tape to a score board, which replays it and ranks
// its games; the board's URL defaults to the game's board setting. A file that is no
// tape is refused before anything is sent.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/process_start.h"
#include "runner/run.h"
#include "runner/runner_error.h"
#include "settings/read_settings.h"
#include "settings/tool_command_line.h"
#include "submit/board_api.h"
#include "submit/http_client.h"

namespace {

// main hands this one text to both the help answer and each usage error. Its exit statuses are a
// promise that main's return values keep, so change the two together.
constexpr settings::ToolHelp help{
    "trench-submit", "Usage: trench-submit [OPTION]... TAPE [URL]\n",
    "Send a tape recorded by the game (its folder keeps the last session's as last.tape)\n"
    "to the score board at URL, which replays it and ranks each game it finishes; prints\n"
    "each game's rank, score and name as the board gives them.\n"
    "URL defaults to the game's board setting (settings file or TRENCH_BOARD).\n"
    "\n"
    "Options:\n"
    "  --help                show this help and leave\n"
    "  --version             show the version and leave\n"
    "\n"
    "Exit status: 0 when the board took the tape; 1 when it refused it; 2 for a bad\n"
    "command line or a file that is no tape; 3 when the board could not be reached or\n"
    "take it now (send it again later).\n"};

// The game's board setting, from its settings file and the environment.
std::string board_setting() {
  try {
    return settings::read_settings(settings::real_environment, settings::read_real_file, {},
                                   settings::Program::game)
        .settings.board_url;
  } catch (const settings::UsageError&) {
    // Settings that cannot be read count as no board set: main sees the empty string and asks for
    // the URL.
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::native::prepare_process("trench-submit");
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Answered before the operands are checked, so --help needs no tape.
  if (const auto status = settings::answer_help_or_version(args, help)) return *status;
  std::vector<std::string> operands;
  bool options_end = false;
  for (const std::string_view arg : args) {
    // Only the first "--" is dropped; after it each argument is an operand, so "-- -a.tape" sends
    // the file "-a.tape". A lone "-" is an operand too, as the size test keeps it from being taken
    // for an option.
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && arg.size() > 1 && arg.starts_with('-')) {
      return settings::usage_error(help, "unknown option " + std::string(arg));
    } else {
      operands.emplace_back(arg);
    }
  }
  if (operands.empty() || operands.size() > 2) {
    return settings::usage_error(
        help, operands.empty() ? "needs a tape to send" : "takes a tape and a board's URL only");
  }
  // The settings are read only when no URL is given, so an explicit URL works even where they
  // cannot be read.
  const std::string board = operands.size() == 2 ? operands[1] : board_setting();
  if (board.empty()) {
    return settings::usage_error(help, "needs the board's URL (or the game's board setting)");
  }
  if (!submit::is_http_url(board)) {
    return settings::usage_error(help,
                                 "the board \"" + board + "\" is no http:// or https:// address");
  }
  std::string tape;
  try {
    // Loaded before the client exists, so a file that is refused here ends with status 2 and no
    // request made.
    tape = runner::load_tape_text(operands[0]);
  } catch (const runner::RunnerError& error) {
    std::fprintf(stderr, "trench-submit: %s\n", error.what());
    return 2;
  }

  // Declared before the client so that it is destroyed after it.
  submit::HttpLibrary library;
  submit::HttpClient client;
  // The certificates curl's own tool is told of, for a board behind a private CA.
  if (const char* ca_file = settings::real_environment("CURL_CA_BUNDLE");
      ca_file != nullptr && *ca_file != 0) {
    // Reached only for a value that is not empty: a CURL_CA_BUNDLE set to "" counts as unset.
    client.trust(ca_file);
  }
  const submit::BoardReply reply = submit::send_tape(client, board, tape);
  switch (reply.kind) {
    case submit::BoardReply::Kind::taken:
      // A taken tape may bring no games; the loop then prints nothing, and the status is still 0.
      if (reply.games.empty()) std::printf("the board already has these games\n");
      for (const submit::BoardGame& game : reply.games) {
        // The casts make the arguments match %lld whatever integer types the reply uses.
        std::printf("rank %lld  score %lld  %s\n", static_cast<long long>(game.rank),
                    static_cast<long long>(game.score), game.name.c_str());
      }
      if (!reply.tape.empty()) std::printf("tape %s\n", reply.tape.c_str());
      return 0;
    case submit::BoardReply::Kind::refused:
      std::fprintf(stderr, "trench-submit: the board refused %s: %s\n", operands[0].c_str(),
                   reply.reason.c_str());
      return 1;
    case submit::BoardReply::Kind::failed:
      // Leaves the switch for the message below and status 3, which tells a script to try again
      // later, unlike the final refusal of status 1.
      break;
  }
  std::fprintf(stderr, "trench-submit: cannot send %s to the board at %s now: %s\n",
               operands[0].c_str(), board.c_str(), reply.reason.c_str());
  return 3;
}
