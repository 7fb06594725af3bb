// One game in the browser, bridged to one engine.
//
// The session owns the game, the engine link and the state of the engine's search. Page requests
// change the game or the settings; the session then works out what the engine should be doing
// (nothing, finding a move, or analysing the shown position), stops a search that no longer fits
// and starts the one that does. Every change goes to the pages as a "state" event, every search
// line as an "info" event, and trouble as a "notice" event.
//
// One page drives the board: it claims it and gets a token that its requests carry. Other pages
// follow the same game read-only until the driving page goes away.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/board/board_game.h"
#include "tools/board/event_hub.h"
#include "tools/board/play_level.h"
#include "tools/board/search_order.h"

namespace tarvin::webboard {

class EngineLink;

// The answer to one page request: an HTTP status and a JSON body ({"error": text} on refusal).
struct Reply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
};

// Who the engine plays.
enum class EngineSide { None, Black, White };

// The engine's evaluations (INFO EVALUATION 0, 1 and 2).
enum class Evaluation { Standard, Learned, Network };

// An evaluation's name on the page and in the page's requests: "standard", "learned", "network".
const char* evaluationWord(Evaluation evaluation);
// The evaluation a page's word names, if any.
std::optional<Evaluation> evaluationOfWord(std::string_view word);

// The evaluation the board plays with until the player chooses: the one proven strongest at the
// board's own times per move, a second or more. The learned evaluation wins at 100 ms a move but
// is not yet proven at a second (-29.0 +/- 67.7 Elo in 60 games at 1 s a move), so the
// standard one stays until a test at those times shows otherwise.
inline constexpr Evaluation BoardEvaluation = Evaluation::Standard;

class BoardSession {
 public:
  struct Options {
    std::vector<std::string> engine;  // program and arguments
    std::string workDir = ".";        // the engine runs (and keeps its log) there
  };

  BoardSession(Options options, EventHub& hub);
  ~BoardSession();
  BoardSession(const BoardSession&) = delete;
  BoardSession& operator=(const BoardSession&) = delete;

  // Driving the board.
  Reply claim();
  void release(const std::string& token);
  // A page's event stream; the current state is its first event.
  int openStream(const std::string& token);
  void closeStream(int id);

  // Page requests; the arguments are already checked for type and range.
  // A new game, and a loaded one, is played under the rule given with it.
  Reply newGame(const std::string& token, int width, int height, FiveRule rule);
  Reply play(const std::string& token, Point p);
  Reply takeBack(const std::string& token);
  Reply step(const std::string& token, int ply);
  Reply engineMove(const std::string& token);
  Reply setEngine(const std::string& token, EngineSide side, int turnMs);
  Reply analyse(const std::string& token, bool on, int lines);
  // The level the engine plays at (LowestLevel to FullStrength) and its evaluation.
  Reply setStrength(const std::string& token, int level, Evaluation evaluation);
  Reply stop(const std::string& token);
  Reply load(const std::string& token, const std::string& recordText, FiveRule rule);

  // The game as a tarvin-match game record.
  std::string recordText() const;
  // Everything a page shows, as sent in "state" events.
  nlohmann::json state() const;

 private:
  enum class Activity { None, Play, Analyse };

  Reply refuseUnlessOwner(const std::string& token) const;
  bool engineThinking() const;
  Activity wanted() const;
  void reconcile();
  void startSearch(Activity activity);
  void publishState();
  void notice(const std::string& level, const std::string& text);
  nlohmann::json stateLocked() const;

  // Engine link callbacks.
  void onStarted();
  void onFailed(const std::string& why);
  void onLine(const std::string& line);
  void onDied(const std::string& how);
  bool onTick();
  void onMove(Point p);

  using Clock = std::chrono::steady_clock;

  EventHub& hub_;
  mutable std::mutex mutex_;

  BoardGame game_;
  EngineSide engineSide_ = EngineSide::White;
  int turnMs_ = 1000;
  bool analysing_ = false;
  int analysisLines_ = 2;
  bool engineMoveWanted_ = false;
  int level_ = FullStrength;
  Evaluation evaluation_ = BoardEvaluation;
  // The evaluation the engine plays with: the chosen one under Caro; the standard one under the
  // other rules, the learned weights and the network having learned from Caro games only.
  Evaluation evaluationInPlay() const {
    return game_.rule() == FiveRule::Caro ? evaluation_ : Evaluation::Standard;
  }
  // Drawn for every game: the levels' picks among close moves come from it.
  uint64_t gameSeed_ = 0;

  // The engine process.
  bool engineReady_ = false;  // started and set up
  bool starting_ = false;
  bool engineGaveUp_ = false;  // stopped too often; started again at the next request
  int restarts_ = 0;
  int quickDeaths_ = 0;
  bool killed_ = false;
  Clock::time_point startedAt_;
  int engineWidth_ = 0;
  int engineHeight_ = 0;
  std::optional<Evaluation> engineEvaluation_;  // as last set in the engine
  std::optional<FiveRule> engineRule_;          // as last set in the engine
  std::string about_;

  // The engine's current search.
  Activity running_ = Activity::None;
  bool stopping_ = false;
  bool discard_ = false;  // its move or lines belong to a position no longer wanted
  std::vector<Point> searchMoves_;
  int searchLines_ = 1;
  PlayLevel searchLevel_;  // the level a move search started at
  Clock::time_point searchStart_;
  Clock::time_point stopDeadline_;
  std::vector<nlohmann::json> lines_;  // latest line for each multipv slot
  std::vector<SearchLine> playLines_;  // the same for a move search, for the level's pick
  // An analysis that ended by itself (the game is decided within its reach) is not started again
  // on the same position.
  std::optional<std::vector<Point>> analysisEnded_;
  Activity linesFrom_ = Activity::None;

  // Who drives the board.
  std::string owner_;
  std::string lastOwner_;
  Clock::time_point ownerSince_;

  std::unique_ptr<EngineLink> link_;  // last: its thread calls back into the members above
};

// JSON of a score: {"kind": "eval"|"win"|"loss", "value": n}.
nlohmann::json scoreJson(const Score& s);
// JSON of one search line as the page reads it.
nlohmann::json searchLineJson(const SearchLine& line);

}  // namespace tarvin::webboard
