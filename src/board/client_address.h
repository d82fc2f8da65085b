// Whose request it is: the key the rate limit and the connection cap count by (an IPv4
// address, or the /64 an IPv6 address is in, which one subscriber holds whole), and the
// client's address behind a reverse proxy the board was told to trust.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// "192.0.2.7" for IPv4 (also when mapped into IPv6), "2001:db8:1:2::/64" for IPv6; the
// text itself for anything that is no address.
std::string address_key(std::string_view address);

class TrustedProxies {
 public:
  TrustedProxies() = default;
  // ADDRESS[,ADDRESS...]; none when one of them is no IP address.
  static std::optional<TrustedProxies> parse(std::string_view list);

  bool trusts(std::string_view peer) const;
  // The client's address: for a connection from a trusted proxy, the last address of
  // X-Forwarded-For that is not one of the proxies; else the connection's own.
  std::string client(std::string_view peer, std::optional<std::string_view> forwarded_for) const;

 private:
  std::vector<std::string> proxies_;  // as address_key gives them, but whole for IPv6
};

}  // namespace board
