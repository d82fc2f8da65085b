/*
 * Turns addresses into one canonical text each, so that two spellings of an address compare equal
 * as plain strings. The key for counting folds IPv6 to its /64, while the proxy list and lookups
 * in it keep the whole address. To find a client, the forwarded list is walked from its right end,
 * past trusted proxies, to the first address that is not one.
 */
#include "board/client_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace board {
namespace {

// The address in a canonical text ("::ffff:1.2.3.4" as "1.2.3.4"); none when it is none.
std::optional<std::string> canonical(std::string_view text, bool whole_ipv6) {
  // inet_pton reads up to a terminating null, which a string_view need not have.
  const std::string address(text);
  std::array<unsigned char, 16> bytes{};
  char out[INET6_ADDRSTRLEN] = {};
  if (inet_pton(AF_INET, address.c_str(), bytes.data()) == 1) {
    inet_ntop(AF_INET, bytes.data(), out, sizeof out);
    return out;
  }
  if (inet_pton(AF_INET6, address.c_str(), bytes.data()) != 1) return std::nullopt;
  constexpr std::array<unsigned char, 12> mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::equal(mapped.begin(), mapped.end(), bytes.begin())) {
    inet_ntop(AF_INET, bytes.data() + 12, out, sizeof out);
    return out;
  }
  if (whole_ipv6) {
    inet_ntop(AF_INET6, bytes.data(), out, sizeof out);
    return out;
  }
  // Clearing the low eight bytes gives a whole /64 one key: 1:2:3:4:5:6:7:8 becomes
  // "1:2:3:4::/64".
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  inet_ntop(AF_INET6, bytes.data(), out, sizeof out);
  return std::string(out) + "/64";
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string address_key(std::string_view address) {
  return canonical(address, false).value_or(std::string(address));
}

std::optional<TrustedProxies> TrustedProxies::parse(std::string_view list) {
  TrustedProxies trusted;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // An empty entry between commas fails the whole list; an empty list, or one comma at the end,
    // passes.
    const std::optional<std::string> proxy = canonical(trimmed(list.substr(0, comma)), true);
    if (!proxy) return std::nullopt;
    trusted.proxies_.push_back(*proxy);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return trusted;
}

bool TrustedProxies::trusts(std::string_view peer) const {
  const std::optional<std::string> address = canonical(peer, true);
  return address && std::ranges::find(proxies_, *address) != proxies_.end();
}

std::string TrustedProxies::client(std::string_view peer,
                                   std::optional<std::string_view> forwarded_for) const {
  // Any client can send the header, so it counts only when the connection itself comes from a
  // listed proxy.
  if (!forwarded_for || !trusts(peer)) return std::string(peer);
  std::string_view rest = *forwarded_for;
  while (!rest.empty()) {
    const std::size_t comma = rest.rfind(',');
    const std::string_view last =
        trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    const std::optional<std::string> address = canonical(last, true);
    if (!address) break;  // a hop that is no address: the proxy's own peer stands
    // With "A, B, P" and P trusted, P is skipped and B returned; A, which B may have made up, is
    // not read.
    if (!trusts(*address)) return *address;
  }
  return std::string(peer);
}

}  // namespace board
