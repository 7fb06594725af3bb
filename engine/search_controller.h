// The protocol side of a search, as the search thread sees it: where its lines go, who takes its
// move, and the settings and database it consults.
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

  // Raised by StartThinking on the caller's thread before the search is woken. The controller
  // lowers it itself when it takes the search's move over (searchEnded).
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

  // The search is over, its lines are out and its results are in the database: `move` is its
  // choice (a point of the side to move, or NoMove when there was none to choose). With `play`
  // the move answers a move request: the controller places it on its own board and replies it.
  // Called once per search, last, on the search thread; the controller takes the move over on
  // its own thread, lowers `searching` there and only then sends the move.
  virtual void searchEnded(Move move, bool play) = 0;

  // A move in the protocol's notation for search output.
  virtual std::string moveText(const Board& board, Move move) const = 0;

  // Output lines: "MESSAGE " + text; "MESSAGE " + text + from + " -> " + to.
  virtual void message(std::string_view text) = 0;
  virtual void messageArrow(std::string_view text, std::string_view from, std::string_view to) = 0;
  // A log line: prefix, " : ", text.
  virtual void logTagged(std::string_view prefix, std::string_view text) = 0;
};

}  // namespace tarvin
