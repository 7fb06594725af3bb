// Reading the start-up words of the command line into the settings.
#include "app/command_line.h"

#include <limits>
#include <optional>
#include <string_view>

#include "app/evaluation_choice.h"
#include "app/rule_choice.h"
#include "app/text.h"

namespace tarvin {

namespace {

int64_t numberWord(const std::string& word) { return readLeadingInteger(word).value_or(0); }

// Thread and multi-PV counts below 1 mean one.
int64_t atLeastOne(int64_t count) { return count < 1 ? 1 : count; }

int64_t hashBytesOf(int64_t kib) {
  if (kib <= 0) return DefaultHashBytes;
  constexpr int64_t MaxKib = std::numeric_limits<int64_t>::max() / 1024;
  return (kib > MaxKib ? MaxKib : kib) * 1024;
}

// A word that names one of a set of choices (an evaluation, a rule): the choice it names, or the
// word kept for its error line when it names none.
template <class Choice>
void readChoice(const std::string& word, std::optional<Choice> (*named)(std::string_view),
                Choice& chosen, std::string& bad) {
  if (const std::optional<Choice> choice = named(word))
    chosen = *choice;
  else
    bad = word;
}

}  // namespace

CommandLineSettings parseCommandLine(std::span<const std::string> words, EvaluationKind evaluation,
                                     Rule rule) {
  CommandLineSettings settings;
  settings.evaluation = evaluation;
  settings.rule = rule;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    bool hasValue = i + 1 < words.size();
    if (equalsIgnoringCase(word, "BENCH")) {
      settings.bench = true;
    } else if (equalsIgnoringCase(word, "THREADS")) {
      if (hasValue) settings.threadCount = numberWord(words[++i]);
    } else if (equalsIgnoringCase(word, "MULTIPV")) {
      if (hasValue) settings.multiPvCount = numberWord(words[++i]);
    } else if (equalsIgnoringCase(word, "HASH_SIZE")) {
      if (hasValue) settings.hashBytes = hashBytesOf(numberWord(words[++i]));
    } else if (equalsIgnoringCase(word, "DATABASE")) {
      if (hasValue) settings.databasePath = words[++i];
    } else if (equalsIgnoringCase(word, "COMMANDS")) {
      if (hasValue) {
        std::string text = words[++i];
        for (char& c : text) {
          if (c == '#') c = ' ';
          else if (c == '$') c = '\n';
        }
        settings.startupCommands = std::move(text);
      }
    } else if (equalsIgnoringCase(word, "SET")) {
      if (hasValue) settings.parameters.push_back(words[++i]);
    } else if (equalsIgnoringCase(word, "EVALUATION")) {
      if (hasValue) readChoice(words[++i], evaluationNamed, settings.evaluation, settings.badEvaluationWord);
    } else if (equalsIgnoringCase(word, "RULE")) {
      if (hasValue) readChoice(words[++i], ruleNamed, settings.rule, settings.badRuleWord);
    }
    // TRACE, DEBUG, INFO, WARN and ERROR are accepted and change nothing, like any other word.
  }
  settings.threadCount = atLeastOne(settings.threadCount);
  settings.multiPvCount = atLeastOne(settings.multiPvCount);
  return settings;
}

std::vector<std::string> startupCommandLines(std::string_view text) {
  // Line breaks stay at the ends here: a text ending in "$" queues a last, empty line.
  size_t begin = text.find_first_not_of(" \t\v\r");
  if (begin == std::string_view::npos) return {};
  text = text.substr(begin, text.find_last_not_of(" \t\v\r") + 1 - begin);

  std::vector<std::string> lines;
  for (;;) {
    size_t lineBreak = text.find('\n');
    lines.emplace_back(trimBlanks(text.substr(0, lineBreak)));
    if (lineBreak == std::string_view::npos) break;
    text.remove_prefix(lineBreak + 1);
  }
  return lines;
}

}  // namespace tarvin
