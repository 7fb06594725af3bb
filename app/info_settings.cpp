// INFO: each setting stored for the next search or acted on at once.
#include "app/info_settings.h"

#include <algorithm>
#include <vector>

#include "app/database_commands.h"
#include "app/evaluation_choice.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/rule_choice.h"
#include "app/text.h"
#include "board/board.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// Applies one INFO setting per call: the argument's beginning is matched against a table of names,
// the rest is parsed, and the value is stored or acted on. Stored settings are changed in a copy
// of the controller's GameSettings, written back whole at the end. Memory, threads, rule,
// database, caution factor and GUI mode go through calls of their own instead, and EVALUATION
// branches off before any number is parsed.
enum class InfoKey {
  TimeoutMatch, TimeoutTurn, TimeLeft, TimeIncrement, GameType, Rule, Folder, MaxMemory,
  Params, MatchMode, GuiMode, MaxDepth, MaxNode, HashSize, CautionFactor, ThreadNum,
  ShowDetail, UseDatabase, Evaluation,
};

// Ties a key to its spelling. Since matching is by prefix, a name that begins with another listed
// name has to stand before it; at present no name does.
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

// Equals the limit the controller starts with, so MAX_MEMORY 0 returns to it; change both
// together.
constexpr int64_t DefaultMaxMemory = int64_t{1} << 30;
constexpr uint32_t MinHashKiB = 256;
constexpr uint32_t MaxHashKiB = 67'108'864;

// Widths of the PARAMS fields 1-8, most significant bit first in the text.
constexpr int ParamWidths[9] = {0, 5, 1, 4, 4, 1, 2, 1, 6};

}  // namespace

void readParams(std::string_view text, std::bitset<24>& bits, std::array<uint16_t, 9>& values) {
  bits.reset();
  size_t position = 0;
  size_t bit = 0;
  // The widths add up to 24, the size of the bitset; a larger sum would index past its end. The
  // position runs ahead of the bit index by one for each separator: "10100 1 0011" gives 20, 1 and
  // 3 for the first three fields.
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
    // No blank is needed after the name: "MAX_NODE100" matches as well and leaves "100" as the
    // value.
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
  // Guards the read of numbers[0], and means that PARAMS without a number keeps its former bits.
  if (numbers.empty()) return;
  const int64_t value = numbers[0];
  // This copy is written back after the switch, so a case must not change the controller's
  // settings by another way: the older copy would overwrite them.
  GameSettings settings = controller.settings();

  switch (found->key) {
    case InfoKey::TimeoutMatch:
      settings.timeoutMatch = static_cast<uint32_t>(value);
      break;
    case InfoKey::TimeoutTurn:
      settings.timeoutTurn = static_cast<int32_t>(value);
      break;
    case InfoKey::TimeLeft:
      settings.timeLeft = static_cast<int32_t>(value);
      break;
    case InfoKey::TimeIncrement:
      settings.timeIncrement = static_cast<int32_t>(value);
      break;
    case InfoKey::MaxMemory:
      // A negative limit is ignored. A limit taken here plans the table at once and keeps it tied
      // to the limit until HASH_SIZE sets an explicit size.
      if (value >= 0) controller.setMemoryLimit(value == 0 ? DefaultMaxMemory : value);
      break;
    case InfoKey::Params:
      // Works on the whole text, since the groups are bit patterns and the parsed number would
      // lose their leading zeros.
      readParams(valueText, settings.paramBits, settings.paramValues);
      break;
    case InfoKey::GuiMode:
      controller.setGuiMode(value != 0);
      break;
    case InfoKey::MaxDepth:
      settings.maxDepth = static_cast<int32_t>(value);
      break;
    case InfoKey::MaxNode:
      settings.maxNodes = static_cast<uint64_t>(value);
      break;
    case InfoKey::HashSize: {
      const uint32_t kib = std::clamp(static_cast<uint32_t>(value), MinHashKiB, MaxHashKiB);
      // Widened before multiplying: the largest size is 68,719,476,736 bytes, too many for 32
      // bits.
      const uint64_t bytes = uint64_t{kib} * 1024;
      controller.setTableSize(bytes);
      // Reports the size after clamping: HASH_SIZE 100 is raised to 256 KiB and answers 262144.
      message("INFO HASH_SIZE " + std::to_string(bytes));
      break;
    }
    case InfoKey::CautionFactor: {
      controller.engine().setCautionFactor(value);
      break;
    }
    case InfoKey::ThreadNum:
      // Clamped while still signed, so zero or a negative number becomes 1 thread and not a huge
      // unsigned count.
      controller.setThreadCount(static_cast<size_t>(std::clamp<int64_t>(value, 1, static_cast<int64_t>(Engine::threadCapacityLimit()))));
      break;
    case InfoKey::ShowDetail:
      settings.showDetail = value > 0;
      break;
    case InfoKey::UseDatabase:
      // The free function, not the controller's member of the same name, whose caller must hold
      // the database lock.
      setDatabaseUse(controller, value > 0);
      break;
    case InfoKey::Rule:
      // The Caro program plays Caro whatever the manager says.
      if (controller.followsRuleInfo()) applyRuleInfo(controller, value);
      break;
    // GAME_TYPE and MATCH_MODE are accepted without effect. The other two have already returned
    // above and stand here so that the switch covers every key.
    case InfoKey::GameType:
    case InfoKey::MatchMode:
    case InfoKey::Folder:
    case InfoKey::Evaluation:
      break;
  }
  controller.changeSettings(settings);
}

void handleInfo(GameController& controller, std::string_view argument, std::string_view) {
  applyInfo(controller, argument);
}

}  // namespace tarvin
