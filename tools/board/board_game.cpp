/*
 * Keeps a game as one list of moves plus a count of how many are shown, and derives the board and
 * the outcome from the two. Playing, taking back and stepping change the list or the count and
 * then replay the shown moves on an empty board, so the board cannot drift from the list. The
 * scores run beside the moves with one entry more, since index 0 is the position before the first
 * stone. Loading a record builds a second game and takes it over only when each move was accepted.
 */
#include "tools/board/board_game.h"

namespace tarvin::webboard {

namespace {

// One step per line through a point; each is walked both ways, so the four opposite steps are not
// needed.
constexpr Point Directions[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// The five through p, which the referee board has already judged a winning row under its rule.
std::vector<Point> fiveThrough(const match::CaroBoard& board, Point p) {
  const bool overlineWins = board.rule == FiveRule::Freestyle;
  const Stone own = board.at(p);
  for (Point d : Directions) {
    std::vector<Point> row{p};
    // Stones found backwards go in at the front, so the row runs in order from one end to the
    // other; front() and back() below rely on that.
    for (Point q{p.x - d.x, p.y - d.y}; board.onBoard(q) && board.at(q) == own; q = {q.x - d.x, q.y - d.y})
      row.insert(row.begin(), q);
    for (Point q{p.x + d.x, p.y + d.y}; board.onBoard(q) && board.at(q) == own; q = {q.x + d.x, q.y + d.y})
      row.push_back(q);
    // A row of six counts under Freestyle only; under the other two rules it is passed over and
    // the next direction is tried.
    if (row.size() < 5 || (row.size() > 5 && !overlineWins)) continue;
    if (board.rule != FiveRule::Caro) return row;
    const Point before{row.front().x - d.x, row.front().y - d.y};
    const Point after{row.back().x + d.x, row.back().y + d.y};
    // An end is closed only by an opposing stone, not by the edge. A five on x 0 to 4 of a row has
    // its before point at x -1, off the board, so it wins even with an opposing stone at x 5.
    const bool closedBefore = board.onBoard(before) && board.at(before) == match::opponentOf(own);
    const bool closedAfter = board.onBoard(after) && board.at(after) == match::opponentOf(own);
    if (!(closedBefore && closedAfter)) return row;
  }
  return {};
}

constexpr Stone colourOfMove(size_t index) { return index % 2 == 0 ? Stone::Black : Stone::White; }

}  // namespace

const char* ruleWord(FiveRule rule) {
  switch (rule) {
    case FiveRule::Freestyle: return "freestyle";
    case FiveRule::Standard: return "standard";
    case FiveRule::Caro: break;
  }
  return "caro";
}

// Compares with ruleWord itself, so reading and writing a rule use the same words. rule is left
// alone when nothing matches.
bool ruleOfWord(const std::string& word, FiveRule& rule) {
  for (FiveRule r : {FiveRule::Freestyle, FiveRule::Standard, FiveRule::Caro}) {
    if (word == ruleWord(r)) {
      rule = r;
      return true;
    }
  }
  return false;
}

std::string pointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

BoardGame::BoardGame(int width, int height, FiveRule rule)
    : width_(width), height_(height), board_(width, height, rule) {
  scores_.resize(1);
}

const std::vector<Point> BoardGame::shownMoves() const {
  return {moves_.begin(), moves_.begin() + shown_};
}

// The outcome is reset along with the board, so stepping back from a won game opens it for play
// again.
void BoardGame::replay() {
  board_ = match::CaroBoard(width_, height_, board_.rule);
  outcome_ = Outcome{};
  for (int i = 0; i < shown_; ++i) {
    const Point p = moves_[static_cast<size_t>(i)];
    const match::Verdict v = board_.play(p, colourOfMove(static_cast<size_t>(i)));
    if (v == match::Verdict::Win) {
      // fiveThrough reads the stone at p from the board, so it has to come after board_.play has
      // put it there.
      outcome_ = {Outcome::Kind::Win, colourOfMove(static_cast<size_t>(i)), fiveThrough(board_, p)};
    } else if (v == match::Verdict::Draw) {
      outcome_.kind = Outcome::Kind::Draw;
    }
  }
}

std::string BoardGame::play(Point p) {
  if (outcome_.kind != Outcome::Kind::Open) return "the game is over";
  if (!board_.onBoard(p)) {
    return "point " + pointText(p) + " is off the " + std::to_string(width_) + "x" + std::to_string(height_) +
           " board";
  }
  if (board_.at(p) != Stone::Empty) return "point " + pointText(p) + " is already taken";
  // A move played in an earlier position starts a new line: the later moves and their scores go.
  moves_.resize(static_cast<size_t>(shown_));
  // Cutting before growing matters. With 10 moves and 4 shown, the scores go to 5 entries and then
  // to 6, the last one empty; a single resize to 6 would leave the dropped line's score on the new
  // position.
  scores_.resize(moves_.size() + 1);
  moves_.push_back(p);
  ++shown_;
  scores_.resize(moves_.size() + 1);
  replay();
  return {};
}

// Unlike step, this cuts the list: with 10 moves and 4 shown, 3 remain.
bool BoardGame::takeBack() {
  if (shown_ == 0) return false;
  --shown_;
  moves_.resize(static_cast<size_t>(shown_));
  scores_.resize(moves_.size() + 1);
  replay();
  return true;
}

bool BoardGame::step(int ply) {
  if (ply < 0 || ply > static_cast<int>(moves_.size())) return false;
  shown_ = ply;
  replay();
  return true;
}

std::string BoardGame::load(const match::GameRecord& record) {
  if (record.width < match::MinSide || record.width > match::MaxSide || record.height < match::MinSide ||
      record.height > match::MaxSide) {
    return "board size " + std::to_string(record.width) + "x" + std::to_string(record.height) +
           " is outside 5x5 to 20x20";
  }
  // Played on a separate game, so an illegal move halfway leaves this one as it was. Move numbers
  // in the error count from 1 and include the opening.
  BoardGame loaded(record.width, record.height, rule());
  std::vector<Point> all = record.opening;
  all.insert(all.end(), record.moves.begin(), record.moves.end());
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string error = loaded.play(all[i]);
    if (!error.empty()) return "move " + std::to_string(i + 1) + ": " + error;
  }
  *this = std::move(loaded);
  return {};
}

match::GameRecord BoardGame::record(const std::string& black, const std::string& white) const {
  match::GameRecord r;
  r.width = width_;
  r.height = height_;
  r.black = black;
  r.white = white;
  r.moves = moves_;
  // The result of the whole game, whatever position is shown.
  BoardGame end = *this;
  // The copy is stepped to its end because outcome_ belongs to the shown position. After a win
  // play refuses more stones, so moves_.back() is the winning one.
  end.step(static_cast<int>(moves_.size()));
  switch (end.outcome_.kind) {
    case Outcome::Kind::Win:
      r.result = end.outcome_.winner == Stone::Black ? "1-0 five" : "0-1 five";
      r.detail = "five at " + pointText(moves_.back());
      break;
    case Outcome::Kind::Draw: r.result = "1/2-1/2 full board"; break;
    case Outcome::Kind::Open: r.result = "* unfinished"; break;
  }
  return r;
}

void BoardGame::setScore(int ply, const ScorePoint& score) {
  // ply may equal the number of moves: that is the position after the last one.
  if (ply < 0 || ply >= static_cast<int>(scores_.size()) || score.score.kind == Score::Kind::Unknown) return;
  auto& kept = scores_[static_cast<size_t>(ply)];
  // At equal depth the newer score replaces the kept one.
  if (!kept || kept->depth <= score.depth) kept = score;
}

}  // namespace tarvin::webboard
