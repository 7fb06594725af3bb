// The database commands: opening the file, switching its use, queries and edits.
#include "app/database_commands.h"

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/analysis_commands.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "board/board.h"
#include "board/pattern_table.h"
#include "board/move_generation.h"
#include "database/database.h"
#include "database/database_query.h"
#include "database/position_key.h"

namespace tarvin {

void openDatabase(GameController& controller, std::string path) {
  auto opened = std::make_unique<Database>(path);
  const std::unique_lock lock = controller.lockDatabase();
  controller.replaceDatabase(std::move(opened), std::move(path));
  // A file left damaged or missing by a crash is taken from the backup; the log says so.
  const std::string recovered = controller.database()->load();
  if (!recovered.empty()) logLine(recovered);
}

void setDatabaseUse(GameController& controller, bool on) {
  const std::unique_lock lock = controller.lockDatabase();
  controller.setDatabaseUse(on);
}

void closeDatabase(GameController& controller) {
  const std::unique_lock lock = controller.lockDatabase();
  controller.replaceDatabase(nullptr, controller.databasePath());
}

void handleYxSetDatabase(GameController& controller, std::string_view, std::string_view) {
  // The path keeps its letter case: on most file systems another case names another file.
  if (std::optional<InputLine> line = nextInputLine(controller))
    openDatabase(controller, std::move(line->raw));
}

void handleYxQueryDatabaseAll(GameController& controller, std::string_view, std::string_view) {
  std::vector<Move> moves;
  const bool read = readPointLines(
      controller, [&moves](int x, int y) { moves.push_back(Move::at(x, y, Content::Empty)); },
      "ERROR x,y or DONE expected after YXQUERYDATABASEALL");
  controller.setQueryMoves(moves);
  if (!read) return;

  // A search may be running and may end meanwhile: this lock keeps its results out of the
  // database until the answers are out.
  const std::unique_lock lock = controller.lockDatabase();
  if (!controller.usesDatabase()) return;
  message("DATABASE REFRESH");
  if (const Database* database = controller.database()) {
    const Board& board = controller.board();
    MoveList candidates;
    rootCandidates(board, candidates);
    for (const MoveItem& item : candidates) {
      const Move c = item.move.stone();
      moves.push_back(c);
      const DatabaseAnswer answer =
          query(*database, makePositionKey(moves, static_cast<int>(board.width()),
                                           static_cast<int>(board.height()), patternRule()));
      moves.pop_back();
      if (answer.depth == 0) continue;
      message("DATABASE " + std::to_string(c.x()) + " " + std::to_string(c.y()) + " " +
              std::to_string(answer.result) + " " + std::to_string(answer.score) + " " +
              std::to_string(answer.depth));
    }
  }
  message("DATABASE DONE");
}

}  // namespace tarvin
