// Builds the two window tables from the pattern rules and writes them as raw little-endian
// arrays: window_entries.bin (2^22 x 64 bits) and refresh_masks.bin (2^22 x 16 bits).
// Usage: pattern_gen OUTPUT_FOLDER
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "board/pattern_rules.h"

namespace {

// Computes an entry for every window, derives the refresh masks from those entries, and dumps both
// arrays into the given folder. The bytes are written just as they lie in memory, so the files
// take the byte order of the machine that runs this.
bool writeFile(const std::string& path, const void* data, size_t bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(data, 1, bytes, file) == bytes;
  // fclose comes first so the file is closed even after a short write, and its result counts
  // because buffered bytes may only fail to reach the disk then.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pattern_gen OUTPUT_FOLDER\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string folder = argv[1];

  tarvin::PatternRules rules;
  std::vector<tarvin::PatternEntry> entries(tarvin::WindowCount);
  for (uint32_t w = 0; w < tarvin::WindowCount; ++w) entries[w] = rules.entry(w);
  std::vector<uint16_t> masks(tarvin::WindowCount);
  // Needs the entries complete, so it must stay after the loop.
  rules.buildRefreshMasks(entries.data(), masks.data());

  if (!writeFile(folder + "/window_entries.bin", entries.data(),
                 entries.size() * sizeof(tarvin::PatternEntry)) ||
      !writeFile(folder + "/refresh_masks.bin", masks.data(), masks.size() * sizeof(uint16_t))) {
    std::fprintf(stderr, "pattern_gen: cannot write the tables into %s\n", folder.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pattern tables generated in %.1f s\n", seconds);
  return 0;
}
