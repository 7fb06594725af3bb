// Builds the two window tables from the pattern rules and writes them, packed, as a C++ source
// that the board library compiles: pattern_data.cpp defines packedWindowEntries and
// packedRefreshMasks (see board/packed_table.h).
// Usage: pattern_gen OUTPUT_FILE
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "board/packed_table.h"
#include "board/pattern_rules.h"

namespace {

using tarvin::PackedTableData;

void writeNumbers(std::FILE* file, const char* type, const char* name, const auto& numbers) {
  std::fprintf(file, "constexpr %s %s[] = {", type, name);
  size_t column = 0;
  for (const auto number : numbers) {
    if (column++ % 12 == 0) std::fputs("\n   ", file);
    std::fprintf(file, " 0x%" PRIx64 ",", static_cast<uint64_t>(number));
  }
  std::fputs("\n};\n", file);
}

template <class T>
void writeTable(std::FILE* file, const char* type, const char* name,
                const PackedTableData<T>& packed) {
  const std::string values = std::string(name) + "Values";
  const std::string children = std::string(name) + "Children";
  std::fputs("namespace {\n", file);
  writeNumbers(file, type, values.c_str(), packed.values);
  writeNumbers(file, "uint16_t", children.c_str(), packed.children);
  std::fputs("}  // namespace\n", file);
  std::fprintf(file, "const PackedTable<%s> %s{%s, %s, {", type, name, values.c_str(),
               children.c_str());
  for (size_t k = 0; k < packed.counts.size(); ++k)
    std::fprintf(file, "%s%u", k ? ", " : "", packed.counts[k]);
  std::fprintf(file, "}, 0x%016" PRIx64 "ull};\n\n", packed.digest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pattern_gen OUTPUT_FILE\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string path = argv[1];

  tarvin::PatternRules rules;
  std::vector<tarvin::PatternEntry> entries(tarvin::WindowCount);
  for (uint32_t w = 0; w < tarvin::WindowCount; ++w) entries[w] = rules.entry(w);
  std::vector<uint16_t> masks(tarvin::WindowCount);
  rules.buildRefreshMasks(entries.data(), masks.data());

  try {
    const auto packedEntries = tarvin::packTable<tarvin::PatternEntry>(entries);
    const auto packedMasks = tarvin::packTable<uint16_t>(masks);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
      std::fprintf(stderr, "pattern_gen: cannot write %s\n", path.c_str());
      return 1;
    }
    std::fputs("// Made by pattern_gen from the pattern rules: the two window tables, packed.\n"
               "#include \"board/pattern_data.h\"\n\n"
               "namespace tarvin {\n\n", file);
    writeTable(file, "PatternEntry", "packedWindowEntries", packedEntries);
    writeTable(file, "uint16_t", "packedRefreshMasks", packedMasks);
    std::fputs("}  // namespace tarvin\n", file);
    if (std::fclose(file) != 0) {
      std::fprintf(stderr, "pattern_gen: cannot write %s\n", path.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pattern_gen: %s\n", e.what());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pattern tables generated and packed in %.1f s\n", seconds);
  return 0;
}
