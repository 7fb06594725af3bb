/*
 * Turns one line of engine output into an EngineReply. The line is cut into words, and the first
 * word decides how the rest is read: search information, other message, error, or a lone word that
 * may be a move. The small readers return nothing on malformed text, and each caller decides
 * whether that rejects the whole line, ends the list of points or leaves a score unknown. Nothing
 * is kept between calls.
 */
#include "tools/board/engine_reply.h"

#include <charconv>

namespace tarvin::webboard {

namespace {

// Splits at spaces, dropping empty words.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole text as a decimal number (a leading sign allowed), or nothing.
std::optional<int64_t> wholeNumber(std::string_view text) {
  // std::from_chars accepts a minus sign but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits followed by other text, such as "12x", stop short of the end and are refused, as are
  // empty text and a number too large for 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "177k" and the like: the engine writes large node counts in thousands, millions, billions.
std::optional<int64_t> nodeCount(std::string_view text) {
  int64_t scale = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': scale = 1'000; break;
      case 'M': scale = 1'000'000; break;
      case 'G': scale = 1'000'000'000; break;
      default: break;
    }
    // "177k" leaves "177" and gives 177000; a lone "k" leaves nothing and is refused below.
    if (scale != 1) text.remove_suffix(1);
  }
  const auto n = wholeNumber(text);
  if (!n || *n < 0) return std::nullopt;
  return *n * scale;
}

// "11-16": the depth and the selective depth.
bool readDepths(std::string_view text, SearchLine& line) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const auto depth = wholeNumber(text.substr(0, dash));
  const auto sel = wholeNumber(text.substr(dash + 1));
  if (!depth || !sel) return false;
  line.depth = static_cast<int>(*depth);
  line.selDepth = static_cast<int>(*sel);
  return true;
}

// Reads key and value pairs up to "pv", then the points after it. A line without "ev", or with a
// bad number in a field read here, gives nothing, and readEngineReply then passes it on as a plain
// message.
std::optional<SearchLine> readSearchLine(const std::vector<std::string_view>& w, int width, int height) {
  // w[0] is MESSAGE, w[1] is depth.
  SearchLine line;
  if (w.size() < 3 || !readDepths(w[2], line)) return std::nullopt;
  bool sawScore = false;
  size_t i = 3;
  for (; i < w.size(); ++i) {
    const std::string_view key = w[i];
    if (key == "pv") break;
    // The two bound words stand alone, so they must be handled before the next word is taken as a
    // value.
    if (key == "lowerbound") {
      line.bound = Bound::Lower;
      continue;
    }
    if (key == "upperbound") {
      line.bound = Bound::Upper;
      continue;
    }
    if (i + 1 >= w.size()) return std::nullopt;
    const std::string_view value = w[++i];
    if (key == "multipv") {
      const auto n = wholeNumber(value);
      if (!n || *n < 1) return std::nullopt;
      line.multipv = static_cast<int>(*n);
    } else if (key == "ev") {
      // A line that was never searched in this iteration carries no real score.
      line.score = readScore(value).value_or(Score{});
      sawScore = true;
    } else if (key == "n") {
      const auto n = nodeCount(value);
      if (!n) return std::nullopt;
      line.nodes = *n;
    } else if (key == "n/ms") {
      const auto n = wholeNumber(value);
      if (!n) return std::nullopt;
      // The engine reports nodes per millisecond: 199 becomes 199000 per second.
      line.nodesPerSecond = *n * 1000;
    } else if (key == "tm") {
      const auto n = wholeNumber(value);
      if (!n) return std::nullopt;
      line.timeMs = *n;
    }
    // Words the engine may add later are passed over with their value.
  }
  if (!sawScore) return std::nullopt;
  // The increment steps over "pv" itself; when the line has none, i is already at the end and the
  // list stays empty.
  for (++i; i < w.size(); ++i) {
    const auto p = readGuiPoint(w[i], width, height);
    if (!p) break;  // "(none)" or a text from another notation ends the line
    line.pv.push_back(*p);
  }
  return line;
}

// "7,9": the engine's move.
std::optional<Point> readMove(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = wholeNumber(line.substr(0, comma));
  const auto y = wholeNumber(line.substr(comma + 1));
  // The limit of 1000 keeps the casts to int exact; whether the point lies on the board is not
  // checked here.
  if (!x || !y || *x < 0 || *y < 0 || *x > 1000 || *y > 1000) return std::nullopt;
  return Point{static_cast<int>(*x), static_cast<int>(*y)};
}

}  // namespace

// Only the kind or the sign changes: a win in 5 plies is a loss in 5 for the other side. An
// unknown score stays as it is.
Score flipped(Score s) {
  switch (s.kind) {
    case Score::Kind::Eval: return {Score::Kind::Eval, -s.value};
    case Score::Kind::Win: return {Score::Kind::Loss, s.value};
    case Score::Kind::Loss: return {Score::Kind::Win, s.value};
    case Score::Kind::Unknown: break;
  }
  return s;
}

std::optional<Point> readGuiPoint(std::string_view text, int width, int height) {
  if (text.size() < 2 || text.size() > 3 || text[0] < 'a' || text[0] > 'z') return std::nullopt;
  const auto fromRight = wholeNumber(text.substr(1));
  if (!fromRight || text[1] == '+' || text[1] == '-') return std::nullopt;
  // Columns count from the right, starting at 1: on a board 15 wide, "h10" is x = 15 - 10 = 5 and
  // y = 7. Column 0 would give x = 15 and is refused below.
  const Point p{width - static_cast<int>(*fromRight), text[0] - 'a'};
  if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return std::nullopt;
  return p;
}

std::optional<Score> readScore(std::string_view text) {
  // Decided games are tested first, as "M" is no digit: "+M5" is a win in 5 plies, "-M4" a loss in
  // 4.
  if (text.size() >= 3 && (text[0] == '+' || text[0] == '-') && text[1] == 'M') {
    const auto plies = wholeNumber(text.substr(2));
    if (!plies || *plies <= 0) return std::nullopt;
    return Score{text[0] == '+' ? Score::Kind::Win : Score::Kind::Loss, static_cast<int>(*plies)};
  }
  const auto value = wholeNumber(text);
  if (!value || *value < -100000 || *value > 100000) return std::nullopt;
  return Score{Score::Kind::Eval, static_cast<int>(*value)};
}

EngineReply readEngineReply(std::string_view line, int width, int height) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  EngineReply reply;
  const std::vector<std::string_view> w = words(line);
  if (w.empty()) return reply;
  if (w[0] == "MESSAGE") {
    if (w.size() >= 2 && w[1] == "REALTIME") return reply;  // board markers for other GUIs
    if (w.size() >= 2 && w[1] == "depth") {
      if (auto search = readSearchLine(w, width, height)) {
        reply.kind = EngineReply::Kind::Search;
        reply.search = std::move(*search);
        return reply;
      }
    }
    reply.kind = EngineReply::Kind::Message;
    const size_t start = line.find("MESSAGE") + 7;
    // Skips the word and the space after it. For a bare "MESSAGE" that would be position 8 in a
    // text of 7, where substr throws, so it is held to the length and the text is empty.
    reply.text = std::string(line.substr(std::min(line.size(), start + 1)));
    return reply;
  }
  if (w[0] == "ERROR") {
    reply.kind = EngineReply::Kind::Error;
    reply.text = std::string(line);
    return reply;
  }
  // A move is a word on its own; other lines that reach this point keep the kind Ignored.
  if (w.size() == 1) {
    if (auto p = readMove(w[0])) {
      reply.kind = EngineReply::Kind::Move;
      reply.move = *p;
    }
  }
  return reply;
}

}  // namespace tarvin::webboard
