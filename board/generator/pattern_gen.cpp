// Builds the two window tables of every rule from the pattern rules and writes them, packed, as a
// C++ source that the board library compiles: pattern_data.cpp defines the arrays
// packedWindowEntries and packedRefreshMasks, one pair per rule in ruleIndex order (see
// board/pattern_data.h and board/packed_table.h).
// Usage: pattern_gen OUTPUT_FILE
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "board/packed_table.h"
#include "board/pattern_rules.h"
#include "board/rule.h"

namespace {

using tarvin::PackedTableData;

// Each value is widened to uint64_t and printed in hex, so one routine serves pattern entries,
// masks and child indices alike; the element type is only the text passed in `type`.
void writeNumbers(std::FILE* file, const char* type, const char* name, const auto& numbers) {
  std::fprintf(file, "constexpr %s %s[] = {", type, name);
  size_t column = 0;
  for (const auto number : numbers) {
    // The test uses the count before the increment, so a row starts at numbers 0, 12, 24 and so
    // on.
    if (column++ % 12 == 0) std::fputs("\n   ", file);
    std::fprintf(file, " 0x%" PRIx64 ",", static_cast<uint64_t>(number));
  }
  std::fputs("\n};\n", file);
}

// The numbers of one packed table, named after the table and its rule.
template <class T>
void writePacked(std::FILE* file, const char* type, const std::string& name,
                 const PackedTableData<T>& packed) {
  // These arrays are reached only through the PackedTable rows that writeArray emits into the same
  // source, so they stay local to it.
  std::fputs("namespace {\n", file);
  writeNumbers(file, type, (name + "Values").c_str(), packed.values);
  writeNumbers(file, "uint16_t", (name + "Children").c_str(), packed.children);
  std::fputs("}  // namespace\n\n", file);
}

// The array of one table's packed forms, one per rule, over the numbers written before.
template <class T>
void writeArray(std::FILE* file, const char* type, const char* name,
                const std::vector<PackedTableData<T>>& packed) {
  std::fprintf(file, "const PackedTable<%s> %s[RuleCount] = {\n", type, name);
  // Index r picks both the packed table and the rule's word, so `packed` must be in RuleCatalogue
  // order. The prefix has to spell the same name that main gave writePacked, or the generated
  // source refers to arrays that don't exist.
  for (size_t r = 0; r < packed.size(); ++r) {
    const std::string prefix = std::string(name) + std::string(tarvin::RuleCatalogue[r].word);
    std::fprintf(file, "    {%sValues, %sChildren, {", prefix.c_str(), prefix.c_str());
    for (size_t k = 0; k < packed[r].counts.size(); ++k)
      std::fprintf(file, "%s%u", k ? ", " : "", packed[r].counts[k]);
    std::fprintf(file, "}, 0x%016" PRIx64 "ull},\n", packed[r].digest);
  }
  std::fputs("};\n\n", file);
}

}  // namespace

// Exit code 2 means wrong usage, 1 a failed build or write, and 0 a finished file.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pattern_gen OUTPUT_FILE\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string path = argv[1];

  // All tables are built and packed before the output is opened, so an exception during that work
  // leaves an existing file untouched.
  try {
    std::vector<PackedTableData<tarvin::PatternEntry>> packedEntries;
    std::vector<PackedTableData<uint16_t>> packedMasks;
    for (const tarvin::RuleNames& names : tarvin::RuleCatalogue) {
      const tarvin::PatternRules rules(names.rule);
      std::vector<tarvin::PatternEntry> entries(tarvin::WindowCount);
      // The entry array must be complete first, because buildRefreshMasks is handed the whole of
      // it.
      for (uint32_t w = 0; w < tarvin::WindowCount; ++w) entries[w] = rules.entry(w);
      std::vector<uint16_t> masks(tarvin::WindowCount);
      rules.buildRefreshMasks(entries.data(), masks.data());
      packedEntries.push_back(tarvin::packTable<tarvin::PatternEntry>(entries));
      packedMasks.push_back(tarvin::packTable<uint16_t>(masks));
    }
    // Binary mode keeps line ends as a bare newline on every platform, so the same tables give the
    // same bytes.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
      std::fprintf(stderr, "pattern_gen: cannot write %s\n", path.c_str());
      return 1;
    }
    std::fputs("// Made by pattern_gen from the pattern rules: the two window tables of every rule, "
               "packed.\n"
               "#include \"board/pattern_data.h\"\n\n"
               "namespace tarvin {\n\n", file);
    // The numbers of all rules come first, since the arrays written afterwards name them and C++
    // needs them declared by then.
    for (size_t r = 0; r < packedEntries.size(); ++r) {
      const std::string word(tarvin::RuleCatalogue[r].word);
      writePacked(file, "PatternEntry", "packedWindowEntries" + word, packedEntries[r]);
      writePacked(file, "uint16_t", "packedRefreshMasks" + word, packedMasks[r]);
    }
    writeArray(file, "PatternEntry", "packedWindowEntries", packedEntries);
    writeArray(file, "uint16_t", "packedRefreshMasks", packedMasks);
    std::fputs("}  // namespace tarvin\n", file);
    // Closing writes out whatever is still buffered, so a full disk may show up only here; the
    // result therefore decides between success and exit code 1.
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
