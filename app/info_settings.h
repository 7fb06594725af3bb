// INFO: one setting at a time, stored for the next search or acted on at once.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace tarvin {

class GameController;

// INFO key value: the first key the argument begins with is set from the first number of the
// value. Unknown keys and values without a number change nothing; only HASH_SIZE replies.
void applyInfo(GameController& controller, std::string_view argument);

// The INFO handler of the command table.
void handleInfo(GameController& controller, std::string_view argument, std::string_view line);

// Fills the PARAMS bits and the eight field values (at indices 1-8) from a text of digit
// groups: "1" is a one bit, any other character, and any position past the end, a zero bit.
void readParams(std::string_view text, std::bitset<24>& bits, std::array<uint16_t, 9>& values);

}  // namespace tarvin
