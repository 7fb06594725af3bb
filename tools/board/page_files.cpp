/*
 * Looks a URL path up among the embedded files, with "/" standing for /index.html.
 */
#include "tools/board/page_files.h"

namespace tarvin::webboard {

const PageFile* findPageFile(std::string_view path) {
  if (path == "/") path = "/index.html";
  for (const PageFile& file : pageFiles()) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace tarvin::webboard
