// Whose request it is and what it asks for: the keys the rate limit and the connection
// cap count by, the client behind a trusted proxy, the rate limit's bound on buckets,
// request targets, and the browser build's files.
#include <gtest/gtest.h>

#include "board/client_address.h"
#include "board/http_target.h"
#include "board/page_files.h"
#include "board/rate_limit.h"
#include "temp_dir.h"

namespace board {
namespace {

TEST(BoardClientAddress, IPv4IsItselfAndIPv6ItsSlash64) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},  // an IPv4 client on an IPv6 socket
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:0db8:0001:0002::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [address, key] : cases) EXPECT_EQ(address_key(address), key) << address;
}

TEST(BoardClientAddress, OnlyATrustedProxySaysWhoTheClientIs) {
  const std::optional<TrustedProxies> proxies = TrustedProxies::parse("127.0.0.1, ::1");
  ASSERT_TRUE(proxies);
  EXPECT_FALSE(TrustedProxies::parse("127.0.0.1,proxy.example"));
  struct Case {
    const char* peer;
    std::optional<std::string_view> forwarded;
    const char* client;
  };
  const Case cases[] = {
      {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
      {"::1", "2001:db8::5", "2001:db8::5"},
      // The last hop that is no proxy: what a client wrote first is not believed.
      {"127.0.0.1", "198.51.100.1, 203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "203.0.113.9, 127.0.0.1", "203.0.113.9"},
      {"127.0.0.1", "garbage", "127.0.0.1"},
      {"127.0.0.1", std::nullopt, "127.0.0.1"},
      {"192.0.2.50", "203.0.113.9", "192.0.2.50"},  // no proxy of ours: the header is ignored
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proxies->client(c.peer, c.forwarded), c.client)
        << c.peer << " " << c.forwarded.value_or("-");
  }
  EXPECT_EQ(TrustedProxies().client("127.0.0.1", "203.0.113.9"), "127.0.0.1");
}

// One bucket for a whole /64, and never more buckets than the bound: the least recently
// used goes, and comes back full.
TEST(BoardRateLimit, BucketsAreKeyedBySlash64AndBounded) {
  RateLimit rate(1, 3);
  const RateLimit::Clock::time_point start{};
  EXPECT_EQ(rate.take("2001:db8:1:2::1", start), 0);
  EXPECT_GT(rate.take("2001:db8:1:2::ffff", start), 0);
  EXPECT_EQ(rate.take("2001:db8:1:3::1", start), 0);
  EXPECT_EQ(rate.take("10.0.0.1", start), 0);
  EXPECT_EQ(rate.addresses(), 3u);
  EXPECT_EQ(rate.take("10.0.0.2", start), 0);  // the /64 ...:2 was used least recently
  EXPECT_EQ(rate.addresses(), 3u);
  EXPECT_GT(rate.take("10.0.0.1", start), 0);  // still known: its bucket is empty
  EXPECT_EQ(rate.take("2001:db8:1:2::1", start), 0);
}

TEST(BoardHttpTarget, APathAndQueryDecodedOrNoneForWhatIsNoPlainPath) {
  const std::optional<Target> target = decode_target("/players/A%20B?limit=5&name=x+y&flag");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/players/A B");
  EXPECT_EQ(target->query.find("limit")->second, "5");
  EXPECT_EQ(target->query.find("name")->second, "x y");
  EXPECT_EQ(target->query.find("flag")->second, "");
  EXPECT_EQ(decode_target("/play/%C3%A9.js")->path, "/play/\xc3\xa9.js");
  for (const char* refused :
       {"/play/page.js%00.html", "/a%0a", "/a%2", "/a%zz", "*", "http://other/", "", "/a?x=%01"}) {
    EXPECT_FALSE(decode_target(refused)) << refused;
  }
}

}  // namespace
}  // namespace board

namespace board {
namespace {

// The browser build's files by name and type; nothing outside the folder, nothing hidden,
// no link followed.
TEST(BoardPageFiles, AFileOfTheFolderByItsNameAndTypeAndNothingElse) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "page" / "sub");
  dir.put("page/index.html", "<p>");
  dir.put("page/trench.wasm", "\0asm");
  dir.put("page/sub/a.js", "x");
  dir.put("page/.hidden", "h");
  dir.put("secret.txt", "s");
  std::filesystem::create_symlink(dir.path / "secret.txt", dir.path / "page" / "link.txt");
  const std::filesystem::path page = dir.path / "page";
  EXPECT_EQ(page_file(page, "")->bytes, "<p>");
  EXPECT_EQ(page_file(page, "index.html")->content_type, "text/html; charset=utf-8");
  EXPECT_EQ(page_file(page, "trench.wasm")->content_type, "application/wasm");
  EXPECT_EQ(page_file(page, "sub/a.js")->content_type, "text/javascript; charset=utf-8");
  for (const char* refused : {"../secret.txt", "sub/../index.html", ".hidden", "link.txt", "sub",
                              "sub/", "nothing.js", "a b.js", "index.html/"}) {
    EXPECT_FALSE(page_file(page, refused)) << refused;
  }
}

}  // namespace
}  // namespace board
