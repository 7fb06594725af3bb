// Only requests addressed to this server by its own name, from its own page, get through; the
// check stands in front of the real server for the page, the API and the event stream.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "support/scratch_folder.h"
#include "tools/board/board_server.h"
#include "tools/board/request_guard.h"

namespace tarvin::webboard {
namespace {

TEST(RequestGuard, AcceptsOnlyTheServersOwnHostAndOrigin) {
  const RequestGuard loopback("127.0.0.1", 8080);
  const RequestGuard everywhere("0.0.0.0", 8080);
  const RequestGuard named("boardbox.lan", 8080);
  const struct {
    const RequestGuard& guard;
    const char* host;
    const char* origin;  // nullptr: no Origin header
    bool passes;
  } cases[] = {
      {loopback, "127.0.0.1:8080", nullptr, true},
      {loopback, "localhost:8080", "http://localhost:8080", true},
      {loopback, "LOCALHOST:8080", "http://127.0.0.1:8080", true},
      {loopback, "[::1]:8080", "http://[::1]:8080", true},
      // A name rebound to this machine still arrives under its own name.
      {loopback, "evil.example:8080", nullptr, false},
      {loopback, "localhost.evil.example:8080", nullptr, false},
      {loopback, "127.0.0.1:8081", nullptr, false},
      {loopback, "127.0.0.1", nullptr, false},  // port 80
      {loopback, "", nullptr, false},
      {loopback, "127.0.0.1:80a", nullptr, false},
      {loopback, "[::1", nullptr, false},
      // Cross-site requests carry the other page's origin.
      {loopback, "127.0.0.1:8080", "http://evil.example", false},
      {loopback, "127.0.0.1:8080", "http://127.0.0.1:9999", false},
      {loopback, "127.0.0.1:8080", "null", false},
      {loopback, "127.0.0.1:8080", "https://127.0.0.1:8080", false},
      {loopback, "127.0.0.1:8080", "http://127.0.0.1:8080/", false},
      // Listening on every address: any address of the machine, but still no foreign name.
      {everywhere, "192.168.1.20:8080", "http://192.168.1.20:8080", true},
      {everywhere, "[fe80::1]:8080", nullptr, true},
      {everywhere, "evil.example:8080", nullptr, false},
      {loopback, "192.168.1.20:8080", nullptr, false},
      // A name given to --host is the server's own.
      {named, "boardbox.lan:8080", "http://boardbox.lan:8080", true},
      {named, "otherbox.lan:8080", nullptr, false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> origin =
        c.origin ? std::optional<std::string_view>(c.origin) : std::nullopt;
    const std::string refusal = c.guard.check(c.host, origin);
    EXPECT_EQ(refusal.empty(), c.passes) << c.host << " / " << (c.origin ? c.origin : "(none)") << ": " << refusal;
  }
}

TEST(RequestGuard, StandsInFrontOfEveryRoute) {
  testing::ScratchFolder folder;
  ServerOptions options;
  options.port = 0;
  options.engine = {TARVIN_FAKE_ENGINE, "first"};
  options.workDir = folder.path();
  BoardServer server(options);
  std::string error;
  ASSERT_TRUE(server.bind(error)) << error;
  std::thread serving([&] { server.run(); });

  httplib::Client client("127.0.0.1", server.port());
  const std::string own = "127.0.0.1:" + std::to_string(server.port());
  const auto status = [&](const char* method, const char* path, httplib::Headers headers) {
    const auto r = std::string(method) == "GET" ? client.Get(path, headers)
                                                : client.Post(path, headers, "{}", "application/json");
    return r ? r->status : -1;
  };
  EXPECT_EQ(status("GET", "/", {}), 200);
  EXPECT_EQ(status("GET", "/main.js", {}), 200);
  EXPECT_EQ(status("GET", "/api/state", {}), 200);
  EXPECT_EQ(status("GET", "/", {{"Host", "evil.example"}}), 403);
  EXPECT_EQ(status("GET", "/api/events", {{"Host", "evil.example:" + std::to_string(server.port())}}), 403);
  EXPECT_EQ(status("POST", "/api/claim", {{"Origin", "http://evil.example"}}), 403);
  EXPECT_EQ(status("POST", "/api/claim", {{"Origin", "http://" + own}}), 200);
  EXPECT_EQ(status("GET", "/nothing-here.js", {}), 404);
  EXPECT_EQ(status("GET", "/../../etc/passwd", {}), 404);

  server.stop();
  serving.join();
}

}  // namespace
}  // namespace tarvin::webboard
