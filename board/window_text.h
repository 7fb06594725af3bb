// Line windows written as 11 characters, point 0 first: '.' empty, 'X' colour 1, 'O' colour 2,
// '#' wall; the sixth character is the centre.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvin {

// Reads a window text; false (window untouched) unless it is exactly 11 of those characters.
bool parseWindowText(std::string_view text, uint32_t& window);

// The text of a window.
std::string windowText(uint32_t window);

}  // namespace tarvin
