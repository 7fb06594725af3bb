/*
 * Holds one game shared by the open pages and keeps one engine process searching what that game
 * calls for. A page that owns the board changes the game or the wishes; reconcile then compares
 * what is wanted with what is running, and stops, waits for or starts a search. The engine's lines
 * arrive on the link's thread, and the move that ends a search leads back into reconcile, which
 * starts the next one. mutex_ guards the shared state, so helpers that take no lock themselves
 * must be called with it held.
 */
#include "tools/board/board_session.h"

#include <iomanip>
#include <random>
#include <sstream>

#include "tools/board/engine_link.h"

namespace tarvin::webboard {

using nlohmann::json;

namespace {

// An engine that dies this soon after starting, this many times in a row, is not restarted
// until the page asks for something again.
constexpr auto QuickDeath = std::chrono::seconds(3);
constexpr int QuickDeathLimit = 3;
// How long a stopped search may take to answer before the engine counts as hung.
constexpr auto StopGrace = std::chrono::seconds(5);
// How far past its turn time a move search may run before it is stopped.
constexpr auto TurnGrace = std::chrono::seconds(10);
// A claim is held this long for the page to open its stream.
constexpr auto ClaimGrace = std::chrono::seconds(10);

const char* colourName(Stone s) { return s == Stone::Black ? "black" : s == Stone::White ? "white" : "none"; }

const char* sideName(EngineSide s) {
  return s == EngineSide::Black ? "black" : s == EngineSide::White ? "white" : "none";
}

json pointJson(Point p) { return json::array({p.x, p.y}); }

json pointsJson(const std::vector<Point>& points) {
  json out = json::array();
  for (Point p : points) out.push_back(pointJson(p));
  return out;
}

std::string newToken() {
  std::random_device random;
  std::ostringstream out;
  // setw holds for one output only, so it is set again in each pass. The padding keeps the length
  // fixed: 1f comes out as 0000001f.
  for (int i = 0; i < 4; ++i) out << std::hex << std::setw(8) << std::setfill('0') << random();
  return out.str();
}

int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply refusal(int status, const std::string& text) { return {status, json{{"error", text}}}; }

uint64_t newGameSeed() {
  std::random_device random;
  return (static_cast<uint64_t>(random()) << 32) ^ random();
}

}  // namespace

// An unknown score becomes null, which a page can tell from an evaluation of 0.
json scoreJson(const Score& s) {
  switch (s.kind) {
    case Score::Kind::Eval: return {{"kind", "eval"}, {"value", s.value}};
    case Score::Kind::Win: return {{"kind", "win"}, {"value", s.value}};
    case Score::Kind::Loss: return {{"kind", "loss"}, {"value", s.value}};
    case Score::Kind::Unknown: break;
  }
  return nullptr;
}

json searchLineJson(const SearchLine& line) {
  return {{"multipv", line.multipv},
          {"depth", line.depth},
          {"selDepth", line.selDepth},
          {"score", scoreJson(line.score)},
          {"bound", line.bound == Bound::Lower ? "lower" : line.bound == Bound::Upper ? "upper" : "exact"},
          {"nodes", line.nodes},
          {"nps", line.nodesPerSecond},
          {"timeMs", line.timeMs},
          {"pv", pointsJson(line.pv)}};
}

const char* evaluationWord(Evaluation evaluation) {
  switch (evaluation) {
    case Evaluation::Learned: return "learned";
    case Evaluation::Network: return "network";
    case Evaluation::Standard: break;
  }
  return "standard";
}

// Compares with evaluationWord itself, so both directions use the same words; an unknown word
// gives no value instead of falling back to the standard one.
std::optional<Evaluation> evaluationOfWord(std::string_view word) {
  for (Evaluation e : {Evaluation::Standard, Evaluation::Learned, Evaluation::Network})
    if (word == evaluationWord(e)) return e;
  return std::nullopt;
}

BoardSession::BoardSession(Options options, EventHub& hub) : hub_(hub), gameSeed_(newGameSeed()) {
  options.engine.insert(options.engine.end(), RuleFollowingWords.begin(), RuleFollowingWords.end());
  EngineLink::Callbacks callbacks{
      [this] { onStarted(); },
      [this](const std::string& why) { onFailed(why); },
      [this](const std::string& line) { onLine(line); },
      [this](const std::string& how) { onDied(how); },
      [this] { return onTick(); },
  };
  link_ = std::make_unique<EngineLink>(std::move(options.engine), std::move(options.workDir), std::move(callbacks));
  // Held across the request: a callback from the link's thread has to wait until the constructor
  // has finished.
  std::lock_guard lock(mutex_);
  starting_ = true;
  link_->requestStart();
}

BoardSession::~BoardSession() {
  // The link's thread calls back into this session until it has ended.
  link_->shutdown();
}

// ---------------------------------------------------------------------------------------------
// Who drives the board

Reply BoardSession::claim() {
  std::lock_guard lock(mutex_);
  // The board counts as taken while its owner has a stream open, or for the first 10 seconds after
  // the claim. A page that claims and never opens a stream thus loses it to the next claim after
  // that time.
  if (!owner_.empty() && (hub_.hasStream(owner_) || Clock::now() - ownerSince_ < ClaimGrace)) {
    return refusal(409, "board in use: another tab or window drives this board; this one follows it read-only");
  }
  owner_ = newToken();
  ownerSince_ = Clock::now();
  publishState();
  return {200, json{{"token", owner_}}};
}

void BoardSession::release(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (token.empty() || token != owner_) return;
  // Forgotten as well, or a later stream with this token would take back a board that was given up
  // on purpose.
  lastOwner_.clear();
  owner_.clear();
  publishState();
}

int BoardSession::openStream(const std::string& token) {
  std::lock_guard lock(mutex_);
  // A page whose stream broke for a moment takes the board back if nobody else did.
  if (owner_.empty() && !token.empty() && token == lastOwner_) {
    owner_ = token;
    ownerSince_ = Clock::now();
  }
  const bool owns = !token.empty() && token == owner_;
  // The first event is the full state, made under the same lock that publishing uses, so no change
  // can fall between this snapshot and the events that follow it.
  const int id = hub_.subscribe(owns ? token : "", EventHub::format("state", stateLocked().dump()));
  // The board may just have been taken back, so the other pages have to learn that it has a driver
  // again.
  if (owns) publishState();
  return id;
}

void BoardSession::closeStream(int id) {
  // The hub returns the token the stream was opened with. The board is freed only when no other
  // stream carries that token, so a reconnect that overlaps the old stream keeps it.
  const std::string token = hub_.unsubscribe(id);
  std::lock_guard lock(mutex_);
  // The driving page went away (a tab closed, or a reload): the board is free for another page.
  if (!owner_.empty() && token == owner_ && !hub_.hasStream(owner_)) {
    lastOwner_ = owner_;
    owner_.clear();
    publishState();
  }
}

// A default Reply stands for permission: callers go on when its status is 200. The two refusals
// tell a board that nobody drives from one that another page holds.
Reply BoardSession::refuseUnlessOwner(const std::string& token) const {
  if (!owner_.empty() && token == owner_) return {};
  if (owner_.empty()) return refusal(409, "this page does not drive the board; it takes it back when it can");
  return refusal(409, "board in use: another tab or window drives this board; this one follows it read-only");
}

// ---------------------------------------------------------------------------------------------
// Page requests

Reply BoardSession::newGame(const std::string& token, int width, int height, FiveRule rule) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  game_ = BoardGame(width, height, rule);
  gameSeed_ = newGameSeed();
  // Black is to move on the empty board, so a move is asked for only when the engine plays Black.
  // Analysis stays on if it was on.
  engineMoveWanted_ = engineSide_ == EngineSide::Black;
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::play(const std::string& token, Point p) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  // Only a move search blocks a stone. An analysis does not: reconcile stops it and starts it
  // again on the new position.
  if (engineThinking()) return refusal(409, "the engine is thinking; wait for its move or press Stop");
  const std::string error = game_.play(p);
  if (!error.empty()) {
    // A point off the board is a bad request in itself (400); a taken point or a finished game
    // conflicts with the present state (409).
    const bool offBoard = p.x < 0 || p.y < 0 || p.x >= game_.width() || p.y >= game_.height();
    return refusal(offBoard ? 400 : 409, error);
  }
  const EngineSide next = game_.toMove() == Stone::Black ? EngineSide::Black : EngineSide::White;
  // Set to false as well as true: a stone that ends the game or hands the turn to the player
  // leaves no move to wait for.
  engineMoveWanted_ = game_.outcome().kind == Outcome::Kind::Open && engineSide_ == next;
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::takeBack(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  if (game_.shown() == 0) return refusal(409, "there is no move to take back");
  engineMoveWanted_ = false;  // a search for the old position is stopped and its move dropped
  game_.takeBack();
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::step(const std::string& token, int ply) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  if (engineThinking()) return refusal(409, "the engine is thinking; wait for its move or press Stop");
  if (!game_.step(ply)) {
    return refusal(400, "move number " + std::to_string(ply) + " is outside 0 to " +
                            std::to_string(game_.moves().size()));
  }
  // Moves a running analysis to the position now shown. No engine move is asked for, so looking
  // back through a game does not set the engine playing.
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::engineMove(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  if (game_.outcome().kind != Outcome::Kind::Open) return refusal(409, "the game is over");
  // Works for either colour, whatever side the engine is set to, and from a position in the middle
  // of the game, where its move starts a new line.
  engineMoveWanted_ = true;
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::setEngine(const std::string& token, EngineSide side, int turnMs) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  engineSide_ = side;
  // A new time alone does not restart a running search, since reconcile does not compare it.
  turnMs_ = turnMs;
  const EngineSide toMove = game_.toMove() == Stone::Black ? EngineSide::Black : EngineSide::White;
  // The engine takes over at once when it is now its turn at the end of the game, and drops a
  // move it was asked for when it no longer plays that side.
  engineMoveWanted_ = game_.outcome().kind == Outcome::Kind::Open && game_.atEnd() && side == toMove;
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::analyse(const std::string& token, bool on, int lines) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  analysing_ = on;
  analysisLines_ = lines;
  // Lets analysis start again on a position where the engine had ended it by itself.
  analysisEnded_.reset();
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::setStrength(const std::string& token, int level, Evaluation evaluation) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  // A search already running keeps the strength it started with; the next one takes the new.
  level_ = level;
  evaluation_ = evaluation;
  publishState();
  return {};
}

Reply BoardSession::stop(const std::string& token) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  // engineMoveWanted_ is left true here on purpose. The running search then still fits what is
  // wanted, so reconcile does not mark it as discarded and its answer gets played. A second press
  // sends no second stop and does not extend the deadline.
  if (running_ == Activity::Play && !discard_) {
    // "Move now": the engine answers with its best move so far, which is played.
    if (!stopping_) {
      link_->send(StopCommand);
      stopping_ = true;
      stopDeadline_ = Clock::now() + StopGrace;
    }
  } else {
    // No usable move search is running, so this calls off a move still waiting for the engine to
    // start or for an old search to end.
    engineMoveWanted_ = false;
  }
  analysing_ = false;
  reconcile();
  publishState();
  return {};
}

Reply BoardSession::load(const std::string& token, const std::string& recordText, FiveRule rule) {
  std::lock_guard lock(mutex_);
  if (Reply r = refuseUnlessOwner(token); r.status != 200) return r;
  match::GameRecord record;
  std::string error;
  if (!match::parseGameRecord(recordText, record, error)) return refusal(400, "not a game record: " + error);
  // The size given here is only a start: loading replaces it with the record's own. game_ is not
  // touched until both the text and the moves have been accepted.
  BoardGame loaded(game_.width(), game_.height(), rule);
  error = loaded.load(record);
  if (!error.empty()) return refusal(400, "the record's game is not legal: " + error);
  game_ = std::move(loaded);
  gameSeed_ = newGameSeed();
  // A loaded game is there to be looked at; the engine moves in it only when asked.
  engineMoveWanted_ = false;
  reconcile();
  publishState();
  return {};
}

std::string BoardSession::recordText() const {
  std::lock_guard lock(mutex_);
  // The names follow the side the engine is set to now, not who in fact played each stone.
  const std::string black = engineSide_ == EngineSide::Black ? "Tarvin" : "player";
  const std::string white = engineSide_ == EngineSide::White ? "Tarvin" : "player";
  return match::formatGameRecord(game_.record(black, white), "tarvin-board");
}

json BoardSession::state() const {
  std::lock_guard lock(mutex_);
  return stateLocked();
}

// ---------------------------------------------------------------------------------------------
// What the engine should do

bool BoardSession::engineThinking() const {
  // The second half covers a move that is wanted but not yet searched, because the engine is
  // starting or an older search has still to answer.
  return (running_ == Activity::Play && !discard_) || wanted() == Activity::Play;
}

BoardSession::Activity BoardSession::wanted() const {
  if (game_.outcome().kind != Outcome::Kind::Open) return Activity::None;
  if (engineMoveWanted_) return Activity::Play;
  // Without the comparison, an analysis the engine ends by itself would be started again at once,
  // over and over. An empty analysisEnded_ differs from any list of moves, even an empty one, so
  // the first analysis of an empty board does start.
  if (analysing_ && analysisEnded_ != game_.shownMoves()) return Activity::Analyse;
  return Activity::None;
}

// Called after a change to the game or the wishes, and again when a search ends. Say an analysis
// runs on 4 moves and a fifth is played: the lists differ, so the search is told to stop and
// marked discarded. Its answer brings onMove, which sets running_ to None and calls this again,
// and now the analysis of 5 moves starts.
void BoardSession::reconcile() {
  const Activity want = wanted();
  if (running_ != Activity::None) {
    const bool fits = running_ == want && searchMoves_ == game_.shownMoves() &&
                      (want != Activity::Analyse || searchLines_ == analysisLines_);
    // One stop per search: further changes while it winds down neither send another nor move the
    // deadline, so a hung engine is still noticed in time.
    if (!fits && !stopping_) {
      link_->send(StopCommand);
      stopping_ = true;
      stopDeadline_ = Clock::now() + StopGrace;
    }
    // Not taken back when the wishes return to the old position; the mark stays until the search
    // has answered and a new one can start.
    if (!fits) discard_ = true;
    return;  // the next search starts when this one has answered
  }
  if (want == Activity::None) return;
  // The wish is only kept here; onStarted calls reconcile again and the search begins then.
  if (!engineReady_) {
    if (!starting_) {
      // A fresh start on request: an engine that kept dying gets its full set of restarts again.
      starting_ = true;
      engineGaveUp_ = false;
      quickDeaths_ = 0;
      link_->requestStart();
    }
    return;
  }
  startSearch(want);
}

// Expects a ready engine with no search running. Size, rule and evaluation go out before the
// search commands, and only when they differ from what this process was last told.
void BoardSession::startSearch(Activity activity) {
  if (engineWidth_ != game_.width() || engineHeight_ != game_.height()) {
    link_->send(sizeCommand(game_.width(), game_.height()));
    engineWidth_ = game_.width();
    engineHeight_ = game_.height();
  }
  if (engineRule_ != game_.rule()) {
    // ABOUT again: its variant names the rule the engine now plays.
    link_->send(ruleCommand(game_.rule()));
    link_->send("ABOUT");
    engineRule_ = game_.rule();
  }
  const Evaluation evaluation = evaluationInPlay();
  if (engineEvaluation_ != evaluation) {
    link_->send("INFO EVALUATION " + std::to_string(static_cast<int>(evaluation)));
    engineEvaluation_ = evaluation;
  }
  const PlayLevel& level = playLevel(level_);
  SearchOrder order;
  order.kind = activity == Activity::Play ? SearchOrder::Kind::Play : SearchOrder::Kind::Analyse;
  order.moves = game_.shownMoves();
  order.turnMs = turnMs_;
  order.lines = activity == Activity::Play ? level.lines : analysisLines_;
  // The node limit comes from the playing level, so it applies to moves only; an analysis keeps
  // the order's default.
  if (activity == Activity::Play) order.maxNodes = level.maxNodes;
  for (const std::string& line : searchCommands(order)) link_->send(line);
  running_ = activity;
  stopping_ = false;
  discard_ = false;
  // Copies of what was asked for. The game, the number of lines and the level may change while the
  // engine works, and its answer has to be judged by these.
  searchMoves_ = order.moves;
  searchLines_ = order.lines;
  searchLevel_ = level;
  searchStart_ = Clock::now();
  // Lines of the previous search stay readable until this point, which is why stateLocked reports
  // whether they are current.
  lines_.clear();
  playLines_.clear();
  linesFrom_ = activity;
}

// ---------------------------------------------------------------------------------------------
// The engine's side

void BoardSession::onStarted() {
  std::lock_guard lock(mutex_);
  starting_ = false;
  engineReady_ = true;
  killed_ = false;
  startedAt_ = Clock::now();
  // A new process knows no board size and no evaluation. These values match no real setting, so
  // the next search sends both.
  engineWidth_ = engineHeight_ = 0;
  engineEvaluation_.reset();
  // The engine starts under freestyle (see RuleFollowingWords); the game's rule goes before ABOUT.
  link_->send(ruleCommand(game_.rule()));
  engineRule_ = game_.rule();
  for (const std::string& line : engineSetup()) link_->send(line);
  // Picks up what was wanted while the engine was starting. A move search cut off by the engine's
  // death begins again here, because its wish was kept.
  reconcile();
  publishState();
}

void BoardSession::onFailed(const std::string& why) {
  std::lock_guard lock(mutex_);
  starting_ = false;
  engineGaveUp_ = true;
  // Otherwise engineThinking would stay true and refuse further stones. reconcile is not called
  // here: with analysis on, it would ask for another start straight away.
  engineMoveWanted_ = false;
  notice("error", "The engine could not be started: " + why);
  publishState();
}

void BoardSession::onDied(const std::string& how) {
  std::lock_guard lock(mutex_);
  const std::string why = killed_ ? "stopped answering and was ended" : "stopped (" + how + ")";
  engineReady_ = false;
  // No answer will come for the lost search. Left as it was, running_ would keep reconcile waiting
  // for one after the restart.
  running_ = Activity::None;
  stopping_ = discard_ = false;
  // A death after a longer life sets the count to 1, not 0, so two quick ones after it reach the
  // limit of 3. Three quick deaths from the start reach it too.
  quickDeaths_ = Clock::now() - startedAt_ < QuickDeath ? quickDeaths_ + 1 : 1;
  if (quickDeaths_ >= QuickDeathLimit) {
    // The wishes are dropped together with the restarts, so nothing starts the engine again until
    // a request brings a new wish.
    engineGaveUp_ = true;
    engineMoveWanted_ = false;
    analysing_ = false;
    notice("error", "The engine " + why + " again soon after starting; it is started again at the next request.");
  } else {
    ++restarts_;
    starting_ = true;
    link_->requestStart();
    notice("error", "The engine " + why + "; it is restarted with the current position.");
  }
  publishState();
}

// Works in two stages. With a turn time of 5000 ms, a move search is told to stop after 15
// seconds, and if no answer has come 5 seconds later the result is true and the engine counts as
// hung. An analysis has no time limit of its own; for it only the wait after a stop is watched.
bool BoardSession::onTick() {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  if (running_ != Activity::None && stopping_ && now > stopDeadline_) {
    killed_ = true;
    return true;
  }
  if (running_ == Activity::Play && !stopping_ && now > searchStart_ + std::chrono::milliseconds(turnMs_) + TurnGrace) {
    // discard_ stays false, so the move that answers this stop is still played.
    link_->send(StopCommand);
    stopping_ = true;
    stopDeadline_ = now + StopGrace;
  }
  return false;
}

void BoardSession::onLine(const std::string& text) {
  // Taken before the lock, so time spent waiting for another thread does not count into the stamp.
  const int64_t receivedMs = wallClockMs();
  std::lock_guard lock(mutex_);
  // The answer to ABOUT is kept as it came and shown in the state; it is not passed to the reply
  // reader.
  if (text.rfind("name=\"", 0) == 0) {
    about_ = text;
    publishState();
    return;
  }
  // Read with the size the engine was last given, not the game's: after a new game of another
  // size, lines of the old search can still arrive.
  const EngineReply reply = readEngineReply(text, engineWidth_, engineHeight_);
  switch (reply.kind) {
    case EngineReply::Kind::Search: {
      // A discarded search may go on reporting until it answers; its lines belong to a position no
      // longer wanted.
      if (running_ == Activity::None || discard_) return;
      const SearchLine& line = reply.search;
      const int ply = static_cast<int>(searchMoves_.size());
      json info = searchLineJson(line);
      const size_t slot = static_cast<size_t>(line.multipv - 1);
      if (slot < 32) {
        if (lines_.size() <= slot) lines_.resize(slot + 1);
        lines_[slot] = info;
        if (running_ == Activity::Play) {
          if (playLines_.size() <= slot) playLines_.resize(slot + 1);
          playLines_[slot] = line;
        }
      }
      // Only the best line speaks for the position, and a bound gives just one side of the value,
      // so neither other lines nor bounds reach the graph.
      if (line.multipv == 1 && line.bound == Bound::Exact && game_.shownMoves() == searchMoves_) {
        // The graph shows black's view; the engine speaks for the side to move.
        game_.setScore(ply, {ply % 2 == 0 ? line.score : flipped(line.score), line.depth});
      }
      // Sends this one line alone, as the whole state would be far larger and lines come often.
      hub_.publish("info", json{{"ply", ply},
                               {"activity", running_ == Activity::Play ? "thinking" : "analysing"},
                               {"line", info},
                               {"receivedMs", receivedMs}}
                               .dump());
      return;
    }
    case EngineReply::Kind::Move: onMove(reply.move); return;
    case EngineReply::Kind::Error: notice("error", "The engine said: " + reply.text); return;
    case EngineReply::Kind::Message:
      // Other messages are dropped; this one means the engine did not accept a command it was
      // sent.
      if (reply.text.find("BAD COMMAND") != std::string::npos) notice("error", "The engine said: " + reply.text);
      return;
    case EngineReply::Kind::Ignored: return;
  }
}

void BoardSession::onMove(Point p) {
  if (running_ == Activity::None) return;  // nothing was asked
  const Activity was = running_;
  const bool keep = was == Activity::Play && !discard_ && game_.shownMoves() == searchMoves_;
  // Only an analysis that ended without being told to is remembered, so that wanted does not ask
  // for the same one again.
  if (was == Activity::Analyse && !discard_ && !stopping_) analysisEnded_ = searchMoves_;
  // Cleared before reconcile below, which would otherwise take this search as still running and
  // start nothing.
  running_ = Activity::None;
  stopping_ = discard_ = false;
  if (keep) {
    // Cleared before the move is tried: if the game refuses it, the same request is not sent to
    // the engine again in an endless round.
    engineMoveWanted_ = false;
    const int stones = static_cast<int>(searchMoves_.size());
    // The level may choose another move than the engine's own from the lines it reported. The
    // choice uses the level the search was started with, and a seed made from the game's seed and
    // the number of stones.
    p = pickMove(searchLevel_, playLines_, p, moveSeed(gameSeed_, stones));
    const std::string error = game_.play(p);
    if (!error.empty()) notice("error", "The engine answered a move that cannot be played: " + error);
  }
  // Goes back to analysing, now on the position after the move, when analysis is still on.
  reconcile();
  publishState();
}

// ---------------------------------------------------------------------------------------------
// Telling the pages

void BoardSession::publishState() { hub_.publish("state", stateLocked().dump()); }

void BoardSession::notice(const std::string& level, const std::string& text) {
  hub_.publish("notice", json{{"level", level}, {"text", text}}.dump());
}

// The state is sent whole each time, so a page that joins late or misses an event needs no
// history.
json BoardSession::stateLocked() const {
  const Outcome& outcome = game_.outcome();
  json outcomeJson = {{"kind", outcome.kind == Outcome::Kind::Win    ? "win"
                               : outcome.kind == Outcome::Kind::Draw ? "draw"
                                                                     : "open"}};
  if (outcome.kind == Outcome::Kind::Win) {
    outcomeJson["winner"] = colourName(outcome.winner);
    outcomeJson["five"] = pointsJson(outcome.five);
  }
  json scores = json::array();
  for (const auto& s : game_.scores()) {
    // Positions without a score are sent as null, which keeps each entry's index equal to its
    // number of moves.
    scores.push_back(s ? json{{"score", scoreJson(s->score)}, {"depth", s->depth}} : json(nullptr));
  }
  // What the engine is doing as the page sees it: a search that is being replaced already
  // counts as the one that follows it.
  Activity shown = running_ != Activity::None && !discard_ ? running_ : wanted();
  // With no engine running or on its way, a wish alone must not show as thinking or analysing.
  if (!engineReady_ && !starting_) shown = Activity::None;
  const char* status = shown == Activity::Play ? "thinking" : shown == Activity::Analyse ? "analysing" : "idle";
  // During a search the lines are current unless it is being discarded. Afterwards they stay so
  // only while the searched position is shown: once the engine's move is on the board, the shown
  // list is one longer and they are not.
  const bool linesCurrent = running_ != Activity::None ? !discard_ : searchMoves_ == game_.shownMoves();
  return {
      {"width", game_.width()},
      {"height", game_.height()},
      {"moves", pointsJson(game_.moves())},
      {"shown", game_.shown()},
      {"toMove", colourName(game_.toMove())},
      {"rule", ruleWord(game_.rule())},
      {"outcome", outcomeJson},
      {"scores", scores},
      {"engine",
       {{"side", sideName(engineSide_)},
        {"turnMs", turnMs_},
        {"level", level_},
        {"evaluation", evaluationWord(evaluation_)},
        {"evaluationInPlay", evaluationWord(evaluationInPlay())},
        {"status", status},
        {"running", engineReady_},
        {"restarts", restarts_},
        {"gaveUp", engineGaveUp_},
        {"about", about_}}},
      {"analysis", {{"on", analysing_}, {"lines", analysisLines_}}},
      {"search",
       {{"ply", static_cast<int>(searchMoves_.size())},
        {"activity", linesFrom_ == Activity::Play ? "thinking" : "analysing"},
        {"current", linesCurrent},
        {"lines", lines_}}},
      {"ownerPresent", !owner_.empty()},
  };
}

}  // namespace tarvin::webboard
