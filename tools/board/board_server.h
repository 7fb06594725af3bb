// The HTTP side of tarvin-board: the embedded page, the JSON API, the event stream, and the
// Host/Origin check in front of all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace tarvin::webboard {

class BoardSession;
class EventHub;
class RequestGuard;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  std::vector<std::string> engine = {"build/pbrain-tarvin"};
  std::string workDir = ".";
};

class BoardServer {
 public:
  explicit BoardServer(ServerOptions options);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the address and starts the engine; false with the reason when the address is taken.
  bool bind(std::string& error);
  // The port listened on (after bind).
  int port() const { return port_; }
  // Serves until stop(); call after bind.
  void run();
  // Ends every event stream and the server; safe from any thread.
  void stop();

 private:
  void routes();

  ServerOptions options_;
  int port_ = 0;
  std::unique_ptr<EventHub> hub_;
  std::unique_ptr<BoardSession> session_;
  std::unique_ptr<RequestGuard> guard_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace tarvin::webboard
