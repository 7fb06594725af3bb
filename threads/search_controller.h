// The protocol side of a search, as the search thread sees it: where its replies go, the
// position its move is placed on, and the settings and database it consults.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "board/move.h"

namespace tarvin {

struct Board;
struct Database;

class SearchController {
 public:
  virtual ~SearchController() = default;

  // Raised by StartThinking on the caller's thread before the search is woken; cleared by the
  // main search thread once the search no longer needs the controller's board, before its move
  // line goes out.
  virtual void setSearching(bool on) = 0;

  // Whether an analysis GUI drives the engine; only then do the iterations report.
  virtual bool guiMode() const = 0;
  // Whether the iterations send their information lines to an analysis GUI.
  virtual bool showDetail() const = 0;
  // The open database, when the searches are to consult and update it; otherwise null. Outside
  // StartThinking, only while the lock of lockDatabase is held.
  virtual Database* activeDatabase() = 0;
  // Keeps the commands away from the database (and from the switch that says whether it is
  // used) while the returned lock is held. A controller that never gives a database has
  // nothing to guard.
  virtual std::unique_lock<std::mutex> lockDatabase() { return {}; }

  // Places the engine's stone on the controller's board; refuses an occupied or off-board point
  // with an error line. Readers of that board from other threads wait meanwhile.
  virtual void putMyMove(int x, int y) = 0;

  // A move in the protocol's notation for search output.
  virtual std::string moveText(const Board& board, Move move) const = 0;

  // Output lines: "MESSAGE " + text; "MESSAGE " + text + from + " -> " + to; the move x,y.
  virtual void message(std::string_view text) = 0;
  virtual void messageArrow(std::string_view text, std::string_view from, std::string_view to) = 0;
  virtual void replyMove(int x, int y) = 0;
  // A log line: prefix, " : ", text.
  virtual void logTagged(std::string_view prefix, std::string_view text) = 0;
};

}  // namespace tarvin
