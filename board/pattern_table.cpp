#include "board/pattern_table.h"

namespace tarvin {

uint8_t classTable[65536];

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
