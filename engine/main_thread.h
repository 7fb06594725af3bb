// Thread 0 of the pool: it is woken to start a search, runs its own share of it, keeps time,
// chooses the move and sends the replies.
#pragma once

#include "engine/score_trend.h"
#include "engine/search_limits.h"
#include "engine/thread.h"
#include "engine/time_manager.h"

namespace tarvin {

class SearchController;

class MainThread : public Thread {
 public:
  explicit MainThread(ThreadPool& pool);

  // The whole search: budget, iterations, the choice of the move, the replies.
  void search() override;
  // Reloads the node countdown and stops the search when its time or nodes are used up.
  void checkTime() override;
  // After every iteration: the time test and the information lines for an analysis GUI.
  void iterationDone(const IterationResult& result) override;

  SearchLimits limits;                  // of the running search; set while every thread is idle
  TimeManager timeManager;              // the running search's budget, set as it starts
  bool sendMoveReply = true;            // end with the information line and the move line
  double previousTimeReduction = 1.0;   // time reduction of the last iteration of a search
  int previousScore = ScoreInfinite;    // score of the move chosen by the last search
  ScoreTrend scoreTrend;                // carried from search to search within a game
  SearchController* controller = nullptr;  // receiver of the replies; null for internal searches
  Move resultMove = NoMove;             // the move the last search chose (point and colour)

 private:
  // The thread whose first move is played: the main thread, or the one the vote favours.
  Thread* bestThread();
  // Merges the results of the search into the database in use, if any; its lock is held.
  void writeResultsToDatabase();

  double timeReduction_ = 1.0;
};

// The information text of a thread's search at the given depth and window, one line per
// principal variation (see formatSearchLines); the caller puts "MESSAGE " in front.
std::string formatSearchInfo(const Thread& thread, int depth, int alpha, int beta);

}  // namespace tarvin
