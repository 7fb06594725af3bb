#include "app/info_settings.h"

#include <algorithm>
#include <vector>

#include "app/database_commands.h"
#include "app/evaluation_choice.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/text.h"
#include "board/board.h"
#include "search/history.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "threads/engine.h"

namespace tarvin {

namespace {

enum class InfoKey {
  TimeoutMatch, TimeoutTurn, TimeLeft, TimeIncrement, GameType, Rule, Folder, MaxMemory,
  Params, MatchMode, GuiMode, MaxDepth, MaxNode, HashSize, CautionFactor, ThreadNum,
  ShowDetail, UseDatabase, Evaluation,
};

struct InfoName {
  std::string_view name;
  InfoKey key;
};

// The keys in the order they are tried: the first one the argument begins with is taken.
constexpr InfoName infoNames[] = {
    {"TIMEOUT_MATCH", InfoKey::TimeoutMatch}, {"TIMEOUT_TURN", InfoKey::TimeoutTurn},
    {"TIME_LEFT", InfoKey::TimeLeft},         {"TIME_INCREMENT", InfoKey::TimeIncrement},
    {"GAME_TYPE", InfoKey::GameType},         {"RULE", InfoKey::Rule},
    {"FOLDER", InfoKey::Folder},              {"MAX_MEMORY", InfoKey::MaxMemory},
    {"PARAMS", InfoKey::Params},              {"MATCH_MODE", InfoKey::MatchMode},
    {"GUI_MODE", InfoKey::GuiMode},           {"MAX_DEPTH", InfoKey::MaxDepth},
    {"MAX_NODE", InfoKey::MaxNode},           {"HASH_SIZE", InfoKey::HashSize},
    {"CAUTION_FACTOR", InfoKey::CautionFactor}, {"THREAD_NUM", InfoKey::ThreadNum},
    {"SHOW_DETAIL", InfoKey::ShowDetail},     {"USEDATABASE", InfoKey::UseDatabase},
    {"EVALUATION", InfoKey::Evaluation},
};

constexpr int64_t DefaultMaxMemory = int64_t{1} << 30;
constexpr uint32_t MinHashKiB = 256;
constexpr uint32_t MaxHashKiB = 67'108'864;

// Widths of the PARAMS fields 1-8, most significant bit first in the text.
constexpr int ParamWidths[9] = {0, 5, 1, 4, 4, 1, 2, 1, 6};

// What the engine needs beside the transposition table: the pattern tables embedded in the
// program, every board a search may use (the controller's, one per thread, a scratch copy),
// each thread's move-ordering statistics, and room for the code, the stacks and the C library.
uint64_t memoryBesideTable(size_t threadCount) {
  constexpr uint64_t PatternTables = uint64_t{40} << 20;
  constexpr uint64_t Margin = uint64_t{16} << 20;
  const uint64_t threads = std::max<size_t>(threadCount, 1);
  return PatternTables + (threads + 2) * sizeof(Board) + threads * sizeof(HistoryTables) +
         Margin;
}

uint64_t tableBytes(uint64_t request) { return uint64_t{ttClusterCountFor(request)} * sizeof(TTCluster); }

}  // namespace

uint64_t tableRequestForMemoryLimit(int64_t limit, size_t threadCount) {
  const uint64_t whole = static_cast<uint64_t>(std::max<int64_t>(limit, 1));
  const uint64_t rest = memoryBesideTable(threadCount);
  if (tableBytes(whole) + rest <= whole) return whole;
  // The largest table that leaves room for the rest (the smallest table when nothing does),
  // asked for as twice its size: a request gets the largest table below it.
  uint64_t fitting = tableBytes(1);
  while (fitting * 2 + rest <= whole) fitting *= 2;
  return fitting * 2;
}

void readParams(std::string_view text, std::bitset<24>& bits, std::array<uint16_t, 9>& values) {
  bits.reset();
  size_t position = 0;
  size_t bit = 0;
  for (int field = 1; field <= 8; ++field) {
    uint16_t value = 0;
    for (int k = 0; k < ParamWidths[field]; ++k, ++position, ++bit) {
      const bool one = position < text.size() && text[position] == '1';
      bits[bit] = one;
      value = static_cast<uint16_t>(value << 1 | (one ? 1 : 0));
    }
    values[static_cast<size_t>(field)] = value;
    ++position;  // the separator after the field, whatever it is
  }
}

void applyInfo(GameController& controller, std::string_view argument) {
  const InfoName* found = nullptr;
  for (const InfoName& entry : infoNames) {
    if (argument.starts_with(entry.name)) {
      found = &entry;
      break;
    }
  }
  if (!found || found->key == InfoKey::Folder) return;
  const std::string_view valueText = trimBlanks(argument.substr(found->name.size()));
  // The one key that answers a value it cannot take, whether a number or not.
  if (found->key == InfoKey::Evaluation) return applyEvaluationInfo(controller, valueText);
  const std::vector<int64_t> numbers = splitNumbers(valueText, ",");
  if (numbers.empty()) return;
  const int64_t value = numbers[0];
  ThreadPool& threads = controller.engine.threads();
  TranspositionTable& table = controller.engine.table();

  switch (found->key) {
    case InfoKey::TimeoutMatch:
      controller.timeoutMatch = static_cast<uint32_t>(value);
      break;
    case InfoKey::TimeoutTurn:
      controller.timeoutTurn = static_cast<int32_t>(value);
      break;
    case InfoKey::TimeLeft:
      controller.timeLeft = static_cast<int32_t>(value);
      break;
    case InfoKey::TimeIncrement:
      controller.timeIncrement = static_cast<int32_t>(value);
      break;
    case InfoKey::MaxMemory: {
      if (value < 0) break;
      controller.maxMemory = value == 0 ? DefaultMaxMemory : value;
      // The limit is the whole process's: the table gets what the rest of the engine leaves.
      threads.mainThread()->waitForSearchFinished();
      table.resize(tableRequestForMemoryLimit(controller.maxMemory, threads.size()));
      break;
    }
    case InfoKey::Params:
      readParams(valueText, controller.paramBits, controller.paramValues);
      break;
    case InfoKey::GuiMode:
      controller.guiMode = value != 0;
      break;
    case InfoKey::MaxDepth:
      controller.maxDepth = static_cast<int32_t>(value);
      break;
    case InfoKey::MaxNode:
      controller.maxNodes = static_cast<uint64_t>(value);
      break;
    case InfoKey::HashSize: {
      const uint32_t kib = std::clamp(static_cast<uint32_t>(value), MinHashKiB, MaxHashKiB);
      const uint64_t bytes = uint64_t{kib} * 1024;
      threads.mainThread()->waitForSearchFinished();
      table.resize(bytes);
      message("INFO HASH_SIZE " + std::to_string(bytes));
      break;
    }
    case InfoKey::CautionFactor: {
      const int factor = value >= 0 && value <= MaxCautionFactor ? static_cast<int>(value) : DefaultCautionFactor;
      threads.mainThread()->waitForSearchFinished();
      threads.setCautionFactor(factor);
      break;
    }
    case InfoKey::ThreadNum:
      threads.mainThread()->waitForSearchFinished();
      threads.rebuild(static_cast<size_t>(std::clamp<int64_t>(value, 1, ThreadCapacity)),
                      threads.multiPV());
      // The memory limit covers the new threads' boards and statistics too.
      if (uint64_t{table.clusterCount()} * sizeof(TTCluster) + memoryBesideTable(threads.size()) >
          static_cast<uint64_t>(controller.maxMemory))
        table.resize(tableRequestForMemoryLimit(controller.maxMemory, threads.size()));
      break;
    case InfoKey::ShowDetail:
      controller.showDetail = value > 0;
      break;
    case InfoKey::UseDatabase:
      setDatabaseUse(controller, value > 0);
      break;
    case InfoKey::GameType:
    case InfoKey::Rule:
    case InfoKey::MatchMode:
    case InfoKey::Folder:
    case InfoKey::Evaluation:
      break;
  }
}

void handleInfo(GameController& controller, std::string_view argument, std::string_view) {
  applyInfo(controller, argument);
}

}  // namespace tarvin
