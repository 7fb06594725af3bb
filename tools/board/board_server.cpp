/*
 * Puts one board session behind an HTTP server. bind opens the port first and only then makes the
 * guard, the event hub and the session and sets up the routes; run then serves until stop is
 * called. A request passes the Host and Origin check before it reaches a route, where it is
 * answered from the session or the page files. An event stream stays in its handler and draws its
 * text from the hub until the hub ends it or the page is gone.
 */
#include "tools/board/board_server.h"

#include <httplib.h>

#include "tools/board/board_session.h"
#include "tools/board/event_hub.h"
#include "tools/board/page_api.h"
#include "tools/board/page_files.h"
#include "tools/board/request_guard.h"

namespace tarvin::webboard {

namespace {

// How often an idle event stream gets a comment line, so that a closed page is noticed.
constexpr auto KeepAlive = std::chrono::seconds(2);

// The page loads only its own files and talks only to this server.
constexpr const char* PagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json");
}

}  // namespace

BoardServer::BoardServer(ServerOptions options) : options_(std::move(options)) {}

// The server goes first because its handlers use the session, the guard and the hub. The session
// goes before the hub, which it holds by reference and which is destroyed later with the other
// members.
BoardServer::~BoardServer() {
  stop();
  http_.reset();
  session_.reset();  // ends the engine
}

bool BoardServer::bind(std::string& error) {
  http_ = std::make_unique<httplib::Server>();
  // Each open page holds one worker for its event stream; leave plenty for requests.
  http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  http_->set_payload_max_length(MaxRecordChars * 2);
  // Small writes go out at once: an event held back waiting for an acknowledgement would reach
  // the page tens of milliseconds late.
  http_->set_tcp_nodelay(true);
  // With port 0 the call returns the port the system picked; both branches give -1 on failure, so
  // one test below covers them.
  port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                             : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  // The guard gets port_ and not options_.port, which would still be 0 when a free port was asked
  // for.
  guard_ = std::make_unique<RequestGuard>(options_.host, port_);
  hub_ = std::make_unique<EventHub>();
  // Making the session starts the engine, so this comes after the port is known to be ours: a
  // taken port fails without starting a process.
  session_ = std::make_unique<BoardSession>(BoardSession::Options{options_.engine, options_.workDir}, *hub_);
  routes();
  return true;
}

void BoardServer::run() { http_->listen_after_bind(); }

// The streams are ended first, since each keeps a worker busy. The null tests allow a call before
// bind, when neither object exists.
void BoardServer::stop() {
  if (hub_) hub_->close();
  if (http_) http_->stop();
}

void BoardServer::routes() {
  http_->set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"X-Frame-Options", "DENY"},
                              {"Referrer-Policy", "no-referrer"}});

  // Every request, page files included, must name this server and come from its own page.
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    std::string refused;
    // Counted first because get_header_value returns just one of several headers with the same
    // name, and the check would then judge only that one. A request without Host is refused here
    // as well.
    if (req.get_header_value_count("Host") != 1 || req.get_header_value_count("Origin") > 1) {
      refused = "request must carry exactly one Host header and at most one Origin header";
    } else {
      // Stays empty when there is no Origin header, so the guard can tell a missing one from an
      // empty one.
      std::optional<std::string> origin;
      if (req.has_header("Origin")) origin = req.get_header_value("Origin");
      refused = guard_->check(req.get_header_value("Host"), origin);
    }
    // Unhandled lets the server go on to the routes; Handled ends the request with the 403 already
    // written.
    if (refused.empty()) return httplib::Server::HandlerResponse::Unhandled;
    sendJson(res, 403, {{"error", refused}});
    return httplib::Server::HandlerResponse::Handled;
  });

  http_->Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, session_->state());
  });

  http_->Get("/api/record", [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", "attachment; filename=\"tarvin-board-game.txt\"");
    res.set_content(session_->recordText(), "text/plain; charset=utf-8");
  });

  http_->Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
    // A missing token reads as an empty string, which opens a stream that follows the board
    // without driving it.
    const int id = session_->openStream(req.get_param_value("token"));
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, id](size_t, httplib::DataSink& sink) {
          std::string out;
          if (!hub_->next(id, out, KeepAlive)) {
            sink.done();
            return false;
          }
          // A line that starts with a colon is a comment in an event stream, so the page ignores
          // it. Writing it is what shows that the connection has closed, and the callback below
          // then gives the stream back to the session.
          if (out.empty()) out = ": keep-alive\n\n";
          return sink.write(out.data(), out.size());
        },
        [this, id](bool) { session_->closeStream(id); });
  });

  // The last part of the path is the action's name: a POST to /api/play hands play and the raw
  // body to handleAction.
  http_->Post(R"(/api/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const Reply reply = handleAction(*session_, req.matches[1].str(), req.body);
    sendJson(res, reply.status, reply.body);
  });

  // This pattern also matches /api/state and the other GET paths above, and routes are tried in
  // the order they were added, so it has to stay after them.
  http_->Get(R"(/[A-Za-z0-9_./-]*)", [](const httplib::Request& req, httplib::Response& res) {
    const PageFile* file = findPageFile(req.path);
    if (!file) {
      sendJson(res, 404, {{"error", "no page file " + req.path}});
      return;
    }
    // The browser may keep the file but has to ask again before using it, so a page from an
    // earlier build is not shown unchecked.
    res.set_header("Cache-Control", "no-cache");
    res.set_header("Content-Security-Policy", PagePolicy);
    res.set_content(file->data.data(), file->data.size(), std::string(file->type));
  });

  http_->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // The handler also runs for error replies written by the routes; those have a body with their
    // own reason, which must not be overwritten.
    if (res.body.empty()) sendJson(res, res.status, {{"error", "cannot " + req.method + " " + req.path}});
  });
}

}  // namespace tarvin::webboard
