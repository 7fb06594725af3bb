// Unpacking the window tables of the rule in force, and the cell-class table built from them.
#include "board/pattern_table.h"

#include <atomic>
#include <mutex>

#include "board/pattern_data.h"
#include "platform/memory.h"

namespace tarvin {

uint8_t classTable[65536];

namespace detail {
// On a large-page boundary where the system's objects allow it (TARVIN_TABLE_ALIGNMENT, set by
// the build), so that every page of the tables can be a large one.
alignas(TARVIN_TABLE_ALIGNMENT) PatternEntry windowEntryStore[WindowCount];
alignas(TARVIN_TABLE_ALIGNMENT) uint16_t refreshMaskStore[WindowCount];
}  // namespace detail

namespace {

std::mutex tableMutex;
// The rule whose tables the stores hold, or will hold once something asks for them; read
// without the lock by patternRule().
std::atomic<Rule> ruleInForce{Rule::Caro};
bool unpacked = false;  // under tableMutex

void unpackRule(Rule rule) {
  unpackTable(packedWindowEntries[ruleIndex(rule)], detail::windowEntryStore);
  unpackTable(packedRefreshMasks[ruleIndex(rule)], detail::refreshMaskStore);
  ruleInForce.store(rule, std::memory_order_release);
}

// The first unpacking also advises large pages and builds the class table, which no rule changes.
void prepareFirst(Rule rule) {
  platform::adviseLargePages(detail::windowEntryStore, sizeof detail::windowEntryStore);
  platform::adviseLargePages(detail::refreshMaskStore, sizeof detail::refreshMaskStore);
  unpackRule(rule);
  buildClassTable();
  unpacked = true;
}

}  // namespace

void preparePatternTables() {
  const std::lock_guard lock(tableMutex);
  if (!unpacked) prepareFirst(ruleInForce.load(std::memory_order_relaxed));
}

void usePatternRule(Rule rule) {
  const std::lock_guard lock(tableMutex);
  if (!unpacked) {
    prepareFirst(rule);
  } else if (rule != ruleInForce.load(std::memory_order_relaxed)) {
    unpackRule(rule);
  }
}

Rule patternRule() { return ruleInForce.load(std::memory_order_acquire); }

void buildClassTable() {
  for (uint32_t index = 0; index < 65536; ++index) {
    int count[16] = {};
    for (int direction = 0; direction < 4; ++direction) ++count[(index >> (4 * direction)) & 15];
    if (count[15] > 0) {
      classTable[index] = ClassNone;  // not a code: never looked up
      continue;
    }
    const int fours = count[Four] + count[FourAndThree];
    const int openThrees = count[SplitThree] + count[SolidThree];
    CellClass cls;
    if (count[FiveLine] > 0) {
      cls = ClassFive;
    } else if (count[FivePoint] > 0) {
      cls = ClassFivePoint;
    } else if (count[ForbiddenA] > 0 || count[ForbiddenB] > 0) {
      cls = ClassOdd;
    } else if (count[OpenFour] > 0 || fours >= 2) {
      cls = ClassFourFour;
    } else if (fours == 1) {
      if (openThrees > 0) {
        cls = ClassFourThree;
      } else if (count[FourAndThree] > 0 ||
                 count[Two] + count[ClosedThree] + count[TwinClosedThree] > 0) {
        cls = ClassFourPlus;
      } else {
        cls = ClassFour;
      }
    } else if (openThrees >= 2) {
      cls = ClassThreeThree;
    } else if (count[ClosedThree] > 0) {
      const bool more = count[TwinClosedThree] > 0 || count[ClosedThree] >= 2 || openThrees == 1;
      cls = more ? ClassThreePlus : ClassNone;
    } else if (count[TwinClosedThree] > 0) {
      cls = ClassThreePlus;
    } else {
      cls = openThrees == 1 ? ClassThree : ClassNone;
    }
    classTable[index] = cls;
  }
}

}  // namespace tarvin
