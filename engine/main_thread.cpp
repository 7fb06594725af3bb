// The main search thread: starts a search, keeps time, waits for the helpers, sends the result.
#include "engine/main_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "board/board.h"
#include "board/position_text.h"
#include "board/rules.h"
#include "search/score.h"
#include "search/search_output.h"
#include "search/tt.h"
#include "database/database_query.h"
#include "engine/search_controller.h"
#include "engine/search_database.h"
#include "engine/search_limits.h"
#include "engine/thread_pool.h"
#include "engine/time_manager.h"

namespace tarvin {

std::string formatSearchInfo(const Thread& t, int depth, int alpha, int beta) {
  const Board& board = *t.board;
  const ThreadPool& pool = t.pool();
  const MainThread& main = *pool.mainThread();
  const SearchController* controller = main.controller;
  SearchInfoFigures figures{
      depth,
      alpha,
      beta,
      pool.multiPV(),
      pool.nodesSearched(),
      static_cast<uint64_t>(std::max<int64_t>(main.timeManager.elapsed(), 0)) + 1};
  return formatSearchLines(t, figures, [&](Move m) {
    return controller ? controller->moveText(board, m) : pointText(m);
  });
}

MainThread::MainThread(ThreadPool& threadPool) : Thread(0, threadPool) { isMain = true; }

void MainThread::search() {
  for (size_t i = 0; i < pool().size(); ++i) pool()[i].history->clear();
  previousScore = ScoreInfinite;
  previousTimeReduction = 1.0;

  const int stones = static_cast<int>(board->stoneCount());
  timeManager.init(limits, stones, static_cast<int>(board->setupCount()));
  depthLimit = limits.depth;

  if (rootMoves.empty()) {
    // Nothing to search (a five stands, or no point is free): say who has won, if anyone.
    const int r = forcedResult(*board);
    RootMove placeholder(NoMove);
    // Scored as the search would score the decided root.
    placeholder.score = r ? decidedValue(r, RootPly) : 0;
    rootMoves.push_back(placeholder);
  } else {
    // Aged before the helpers start, so that every thread stores with the new generation.
    table->newSearch();
    for (size_t i = 1; i < pool().size(); ++i) pool()[i].startSearching();
    timeReduction_ = 1.0;
    Thread::search();
    previousTimeReduction = timeReduction_;
  }

  // An endless search goes on until it is stopped from outside.
  while (!pool().stop().load() && limits.infinite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pool().stop().exchange(true);
  for (size_t i = 1; i < pool().size(); ++i) pool()[i].waitForSearchFinished();

  Thread* best = bestThread();
  previousScore = best->rootMoves[0].score;
  if (best != this && controller)
    controller->message(formatSearchInfo(*best, best->completedDepth, -ScoreInfinite,
                                         ScoreInfinite));

  const Move m = best->rootMoves[0].pv[0];
  if (m.x() < static_cast<int>(board->width()) && m.y() < static_cast<int>(board->height()))
    resultMove = m;

  if (!controller) return;
  if (m == NoMove) {
    controller->searchEnded(NoMove, sendMoveReply);
    return;
  }
  if (best->rootDepth > 2) {
    if (const auto said = updateScoreTrend(scoreTrend, previousScore))
      controller->messageArrow(said->emoticon, formatScore(said->from),
                               formatScore(previousScore));
  }
  controller->logTagged("bestmove", m == NullMove ? "(0000)"
                                                             : controller->moveText(*board, m));
  if (sendMoveReply)
    controller->message(formatSearchInfo(*best, best->completedDepth, -ScoreInfinite,
                                         ScoreInfinite));
  // The results are in the database before the move is handed over: a command that follows the
  // move and loads, saves, queries or switches off the database finds them there.
  {
    std::unique_lock databaseLock = controller->lockDatabase();
    writeResultsToDatabase();
  }
  controller->searchEnded(m, sendMoveReply);
}

void MainThread::writeResultsToDatabase() {
  Database* database = controller->activeDatabase();
  if (!database) return;
  for (const DatabaseRecord& record :
       searchResultRecords(*board, rootMoves, rootDepth, pvIdx, pool().multiPV()))
    mergeRecord(*database, record);
}

Thread* MainThread::bestThread() {
  Thread* best = this;
  if (pool().multiPV() != 1 || limits.depth != 0 || rootMoves[0].pv[0] == NoMove)
    return best;

  int minScore = ScoreNone;
  for (size_t i = 0; i < pool().size(); ++i)
    minScore = std::min(minScore, pool()[i].rootMoves[0].score);

  // Every thread votes for its move, weighted by its depth and by how much better than the
  // worst thread it scores.
  std::map<uint32_t, int64_t> votes;  // by move word
  auto firstMove = [](const Thread& t) { return t.rootMoves[0].pv[0].word(); };
  for (size_t i = 0; i < pool().size(); ++i) {
    const Thread& t = pool()[i];
    const int64_t margin = int64_t{t.rootMoves[0].score} - minScore + 1;
    votes[firstMove(t)] += int64_t{t.completedDepth} * margin * margin + 200;
  }

  int64_t bestVote = votes[firstMove(*this)];
  int bestScore = -ScoreNone;
  for (size_t i = 0; i < pool().size(); ++i) {
    Thread& t = pool()[i];
    const int64_t vote = votes[firstMove(t)];
    const int score = t.rootMoves[0].score;
    if (vote > bestVote || (vote == bestVote && score > bestScore)) {
      best = &t;
      bestVote = vote;
      bestScore = score;
    }
  }
  return best;
}

void MainThread::checkTime() {
  // A node limit is checked every 1,024th of it (at most every 1,024 nodes). The clock is checked
  // every 1,024 main-search nodes once the search is under way, and sooner while it is young: the
  // first nodes of a fresh process or a fresh table can be slow, and a short turn limit must be
  // met however few nodes fit in it. The gap grows with the nodes searched, so the early checks
  // cost nothing worth counting.
  callsCnt = limits.nodes
                 ? static_cast<int>(std::min<uint64_t>(limits.nodes / 1024, 1024))
                 : static_cast<int>(std::clamp<uint64_t>(
                       board->nodeCount() / 16, 1, 1024));
  const auto elapsed = static_cast<int32_t>(nowMs() - timeManager.startTime);

  bool outOfTime;
  if (limits.timeManaged()) {
    outOfTime = elapsed > timeManager.maximumTime - StopCheckMargin;
  } else {
    outOfTime = (limits.moveTime && elapsed >= limits.moveTime) ||
                (limits.nodes && pool().nodesSearched() >= limits.nodes);
    // A turn limit holds whatever else bounds the search: a manager that limits the turn but
    // keeps no match clock would otherwise see a depth-limited search run past it.
    if (limits.turnTime > 0 && elapsed > limits.turnTime - StopCheckMargin)
      outOfTime = true;
  }
  if (outOfTime) pool().stop() = true;
}

void MainThread::iterationDone(const IterationResult& it) {
  if (limits.timeManaged() && !pool().stop().load(std::memory_order_relaxed)) {
    const int improvingFactor =
        std::clamp(357 + (failedLow ? 119 : 0) - 6 * (it.bestValue - previousScore), 229, 715);
    int k = 0;
    for (int i : {3, 4, 5})
      if (it.lastBestMoveDepth * i < completedDepth) ++k;
    timeReduction_ = std::pow(1.3, k);
    const double limit = timeManager.optimumTime * 0.001644736842105263 *
                         (std::sqrt(previousTimeReduction) / timeReduction_) *
                         (1 + bestMoveChanges) * improvingFactor;
    if (static_cast<double>(timeManager.elapsed()) > limit) pool().stop() = true;
  }

  if (!controller || !controller->guiMode() || !controller->showDetail()) return;
  controller->message(formatSearchInfo(*this, it.depth, it.alpha, it.beta));
  controller->message("REALTIME REFRESH");
  controller->message("REALTIME BEST " + pointText(rootMoves[0].pv[0]));
  for (const RootMove& rm : rootMoves)
    if (rm.lastValue <= -ScoreWinThreshold - 1)
      controller->message("REALTIME LOSE " + pointText(rm.pv[0]));
}

}  // namespace tarvin
