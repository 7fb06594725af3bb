// The page's files (HTML, CSS, JavaScript modules), built into the program so that the one
// executable is all a player needs.
#pragma once

#include <span>
#include <string_view>

namespace tarvin::webboard {

struct PageFile {
  std::string_view path;  // "/index.html"
  std::string_view type;  // its Content-Type
  std::string_view data;
};

// Every embedded file; written at build time from tools/board/page/.
std::span<const PageFile> pageFiles();

// The file served at a URL path ("/" is the index), or nothing.
const PageFile* findPageFile(std::string_view path);

}  // namespace tarvin::webboard
