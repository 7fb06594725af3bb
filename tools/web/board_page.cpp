// The board's game logic in the static page: the same session and page API as the tarvin-board
// server, compiled to WebAssembly and called by the page (the site's api.js) instead of over HTTP.
// Its engine is the WebAssembly engine in a Web Worker (engine_link_worker.cpp).
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/board/board_session.h"
#include "tools/board/event_hub.h"
#include "tools/board/page_api.h"

namespace {

using tarvin::webboard::BoardSession;
using tarvin::webboard::EventHub;

EventHub& hub() {
  static EventHub instance;
  return instance;
}

BoardSession& session() {
  static BoardSession instance({{"pbrain-tarvin"}, "."}, hub());
  return instance;
}

// A copy of the text for the JavaScript side, which frees it.
char* handOut(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// Runs one page action (claim, release, new, play, ...) with its JSON body; returns
// {"status": n, "body": {...}} as the server would answer it.
EMSCRIPTEN_KEEPALIVE char* tarvin_board_request(const char* action, const char* body) {
  const tarvin::webboard::Reply reply = tarvin::webboard::handleAction(session(), action, body);
  return handOut(nlohmann::json{{"status", reply.status}, {"body", reply.body}}.dump());
}

// The game as a game record.
EMSCRIPTEN_KEEPALIVE char* tarvin_board_record() { return handOut(session().recordText()); }

// Opens the page's event stream; the current state is its first event.
EMSCRIPTEN_KEEPALIVE int tarvin_board_listen(const char* token) { return session().openStream(token); }

// The stream's events published since the last call, in the event-stream form
// ("event: state\ndata: {...}\n\n" each); empty when none.
EMSCRIPTEN_KEEPALIVE char* tarvin_board_events(int stream) {
  std::string out;
  hub().next(stream, out, std::chrono::milliseconds(0));
  return handOut(out);
}
}
