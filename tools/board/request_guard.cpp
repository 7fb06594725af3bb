/*
 * Decides from the Host and Origin headers whether a request may reach the board. check() tests
 * Host first, then Origin when there is one, and both go through ownHost(), which splits off the
 * port and compares name and port with what the server listens on. Names are lower-cased on both
 * sides, so case makes no difference.
 */
#include "tools/board/request_guard.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace tarvin::webboard {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isIpv4(const std::string& name) {
  in_addr a;
  return inet_pton(AF_INET, name.c_str(), &a) == 1;
}

bool isIpv6(const std::string& name) {
  in6_addr a;
  return inet_pton(AF_INET6, name.c_str(), &a) == 1;
}

// Splits "name:port" or "[v6]:port"; the port is -1 when absent and -2 when malformed.
void splitHost(std::string_view text, std::string& name, int& port) {
  // "[::1]:8080" gives ::1 and 8080. An IPv6 address without brackets is cut at its first colon,
  // and the rest fails the digit test, so it ends as malformed.
  port = -1;
  size_t nameEnd = text.size();
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) {
      port = -2;
      return;
    }
    name = lower(text.substr(1, close - 1));
    nameEnd = close + 1;
    if (nameEnd < text.size() && text[nameEnd] != ':') {
      port = -2;
      return;
    }
  } else {
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) nameEnd = colon;
    name = lower(text.substr(0, nameEnd));
    if (!isIpv4(name) && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-") != std::string::npos) {
      port = -2;
      return;
    }
  }
  if (nameEnd < text.size()) {
    const std::string_view digits = text.substr(nameEnd + 1);
    // Five digits at most keep std::stoi() within range.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      port = -2;
      return;
    }
    port = std::stoi(std::string(digits));
  }
}

bool isWildcard(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

}  // namespace

// splitHost() returns names without brackets, so a bracketed bind address loses its own here.
RequestGuard::RequestGuard(std::string bindHost, int port) : bindHost_(lower(bindHost)), port_(port) {
  if (!bindHost_.empty() && bindHost_.front() == '[' && bindHost_.back() == ']')
    bindHost_ = bindHost_.substr(1, bindHost_.size() - 2);
}

bool RequestGuard::ownHost(std::string_view host) const {
  std::string name;
  int port = -1;
  splitHost(host, name, port);
  // An empty name must stop here, or it would equal an empty bindHost_.
  if (port == -2 || name.empty()) return false;
  // A Host without a port means HTTP's default, 80, so plain "localhost" passes only when the
  // board listens there.
  if ((port == -1 ? 80 : port) != port_) return false;
  // The loopback names always reach this machine; a rebound foreign name never equals them.
  if (name == "localhost" || name == "127.0.0.1" || name == "::1") return true;
  if (name == bindHost_) return true;
  // Listening on every address: any address literal is this machine, but no name is, since a
  // name is what a rebinding page controls.
  return isWildcard(bindHost_) && (isIpv4(name) || isIpv6(name));
}

std::string RequestGuard::check(std::string_view host, std::optional<std::string_view> origin) const {
  if (host.empty()) return "request has no Host header";
  if (!ownHost(host)) return "Host '" + std::string(host) + "' is not this board's address";
  if (!origin) return {};
  const std::string o = lower(*origin);
  constexpr std::string_view scheme = "http://";
  // The rest after the scheme has the form of a Host value. An opaque origin, sent as "null",
  // fails the scheme test.
  if (o.rfind(scheme, 0) != 0 || !ownHost(std::string_view(o).substr(scheme.size()))) {
    return "Origin '" + std::string(*origin) + "' is not this board's page";
  }
  return {};
}

}  // namespace tarvin::webboard
