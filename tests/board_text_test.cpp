// The board's text out: names from the game's code page, escaped for JSON and HTML, and
// the small readers of its command line, its rate limit and its memory budget.
#include <gtest/gtest.h>

#include "board/api_json.h"
#include "board/listen_address.h"
#include "board/memory_budget.h"
#include "board/rate_limit.h"
#include "board/text.h"

namespace board {
namespace {

TEST(BoardText, NamesAndTheirEscapes) {
  struct Case {
    const char* what;
    std::string cp437;
    std::string json;
    std::string html;
  };
  // The json column holds the surrounding quotes, since json_string writes them itself;
  // html_escaped adds none. Bytes from 0x80 up are code page 437, so \x80\xe1\xc8 must come out as
  // the UTF-8 for Ç, ß and ╚. The control codes row gives its length because a zero byte would end
  // a plain literal.
  const Case cases[] = {
      {"plain", "ACE", "\"ACE\"", "ACE"},
      {"a tag", "<script>", "\"\\u003cscript\\u003e\"", "&lt;script&gt;"},
      {"quotes", "a\"b'c\\", "\"a\\\"b'c\\\\\"", "a&quot;b&#39;c\\"},
      {"an ampersand", "R&D", "\"R\\u0026D\"", "R&amp;D"},
      {"code page 437", "\x80\xe1\xc8", "\"\xc3\x87\xc3\x9f\xe2\x95\x9a\"",
       "\xc3\x87\xc3\x9f\xe2\x95\x9a"},
      {"control codes as the font draws them", std::string("\x01\x7f\x00", 3),
       "\"\xe2\x98\xba\xe2\x8c\x82 \"", "\xe2\x98\xba\xe2\x8c\x82 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_string(utf8_name(c.cp437)), c.json) << c.what;
    EXPECT_EQ(html_escaped(utf8_name(c.cp437)), c.html) << c.what;
  }
  EXPECT_EQ(json_string("\n\x1f"), "\"\\u000a\\u001f\"");
  // The backslash is escaped too, so a typed \x0a cannot pass for an escaped newline. The limit
  // counts input, not output: 5 bytes become 14 characters here, uncut by the 10.
  EXPECT_EQ(printable("a\nb\\\xff", 10), "a\\x0ab\\x5c\\xff");
  EXPECT_EQ(printable("abcdef", 3), "abc...");
  // The argument is milliseconds since 1970, so the last three digits, 123, become the fraction.
  EXPECT_EQ(utc_time(1'798'278'340'123), "2026-12-26T09:45:40.123Z");
}

TEST(BoardText, TheApisAnswersInTheirShapes) {
  const Submission submission{7, true, {{"ACE", 350, 2, 40, false}, {"<b>", 12, 9, 3, true}}};
  EXPECT_EQ(submission_json(submission),
            "{\"tape\":7,\"games\":[{\"name\":\"ACE\",\"score\":350,\"rank\":2,\"id\":40,"
            "\"known\":false},{\"name\":\"\\u003cb\\u003e\",\"score\":12,\"rank\":9,\"id\":3,"
            "\"known\":true}]}");
  // The last field is in milliseconds: 1'000 shows as one second past the epoch.
  const std::vector<BoardRow> rows = {{3, 1, "ACE", 350, 7, 0}, {4, 2, "B\"", 12, 8, 1'000}};
  EXPECT_EQ(board_json(rows),
            "[{\"id\":3,\"rank\":1,\"name\":\"ACE\",\"score\":350,\"tape\":7,"
            "\"submitted\":\"1970-01-01T00:00:00.000Z\"},"
            "{\"id\":4,\"rank\":2,\"name\":\"B\\\"\",\"score\":12,\"tape\":8,"
            "\"submitted\":\"1970-01-01T00:00:01.000Z\"}]");
  EXPECT_EQ(board_json({}), "[]");
}

TEST(BoardText, ListenAddresses) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, int>> address;
  };
  // The host needs brackets if it has colons itself, so ::1:80 is refused rather than split by
  // guess. The rows hold both ends of the port range, 0 and 65535, and the first number past it.
  const Case cases[] = {
      {"127.0.0.1:8370", std::pair<std::string, int>{"127.0.0.1", 8370}},
      {"[::1]:0", std::pair<std::string, int>{"::1", 0}},
      {"0.0.0.0:65535", std::pair<std::string, int>{"0.0.0.0", 65535}},
      {"::1:80", std::nullopt},
      {"127.0.0.1", std::nullopt},
      {":80", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:8x", std::nullopt},
      {"[::1:80", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_listen_address(c.text);
    // This must be an ASSERT: it ends the test on a mismatch, so c.address is known to hold a
    // value when it is dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.address.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->host, c.address->first) << c.text;
      EXPECT_EQ(parsed->port, c.address->second) << c.text;
    }
  }
}

TEST(BoardRateLimit, AnAddressGetsItsShareAMinuteAndOthersTheirs) {
  RateLimit rate(2);
  // The test passes its own times to take, so half a minute goes by without sleeping.
  const RateLimit::Clock::time_point start{};
  // The result is 0 when the request may go ahead, otherwise the seconds to wait.
  EXPECT_EQ(rate.take("a", start), 0);
  EXPECT_EQ(rate.take("a", start), 0);
  EXPECT_EQ(rate.take("a", start), 30);  // one token in 30 s
  EXPECT_EQ(rate.take("b", start), 0);
  EXPECT_EQ(rate.take("a", start + std::chrono::seconds(30)), 0);
  // A share of 0 does not mean that requests are refused.
  EXPECT_EQ(RateLimit(0).take("a", start), 0);
}

}  // namespace
}  // namespace board

namespace board {
namespace {

TEST(BoardMemoryBudget, SharesStayWithinTheBudgetAndALargeOneGoesAlone) {
  MemoryBudget budget(100);
  EXPECT_TRUE(budget.try_take(60));
  // 60 + 50 would pass 100. The refused request must leave nothing counted, or the 40 that exactly
  // fills the budget would fail next.
  EXPECT_FALSE(budget.try_take(50));
  EXPECT_TRUE(budget.try_take(40));
  budget.give_back(60);
  budget.give_back(40);
  EXPECT_TRUE(budget.try_take(500));  // larger than the whole budget: alone
  EXPECT_FALSE(budget.try_take(1));
  budget.give_back(500);
  budget.take(100);
  budget.give_back(100);
}

}  // namespace
}  // namespace board

#include "board/verdict_wire.h"

namespace board {
namespace {

TEST(BoardVerdictWire, AVerdictGoesOverWholeAndACutOneIsRefused) {
  // The second name holds a zero byte and 0xff, and its score is negative, so text that stops at a
  // zero or an unsigned score would not survive the trip.
  const Verdict verdict{
      VerdictKind::games,
      "",
      {{"ACE", 350, std::string(32, '\x01')}, {std::string("\0\xff", 2), -1, "k"}}};
  const std::string record = verdict_record(verdict);
  const std::optional<Verdict> back = verdict_from_record(record);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->games.size(), 2u);
  EXPECT_EQ(back->games[1].name, std::string("\0\xff", 2));
  EXPECT_EQ(back->games[1].score, -1);
  EXPECT_EQ(back->games[0].key, std::string(32, '\x01'));
  // Tries each proper prefix, from the empty string to one byte short.
  for (std::size_t cut = 0; cut < record.size(); ++cut) {
    EXPECT_FALSE(verdict_from_record(record.substr(0, cut))) << cut;
  }
  EXPECT_FALSE(verdict_from_record(record + "x"));
  // A replay that ran out of time comes over as such; no replay process can say that
  // replays are unavailable.
  EXPECT_EQ(verdict_from_record(verdict_record({VerdictKind::cut_short, "late", {}}))->kind,
            VerdictKind::cut_short);
  EXPECT_FALSE(verdict_from_record(verdict_record({VerdictKind::unavailable, "", {}})));
}

}  // namespace
}  // namespace board
