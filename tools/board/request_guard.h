// Which requests may reach the board: only those addressed to this server by its own name, from
// its own page. This stops a web page elsewhere from driving the engine through the browser,
// whether by a cross-site request or by rebinding its own name to this machine's address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvin::webboard {

class RequestGuard {
 public:
  // bindHost is the address given to --host; port the port actually listened on.
  RequestGuard(std::string bindHost, int port);

  // Empty when the request may pass, else the reason it is refused. host is the Host header
  // (required); origin the Origin header, absent for requests that browsers send without one.
  std::string check(std::string_view host, std::optional<std::string_view> origin) const;

 private:
  bool ownHost(std::string_view host) const;

  std::string bindHost_;
  int port_;
};

}  // namespace tarvin::webboard
