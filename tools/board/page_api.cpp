/*
 * Turns an action name and a JSON body into one call on the session. handleAction() parses the
 * body, wraps it in Fields and runs the matching entry of the action table. The entry reads its
 * values through Fields, which remembers the first problem found and answers later checked reads
 * with placeholders, so the entry tests error() once, after its reads, and then either calls the
 * session or replies 400.
 */
#include "tools/board/page_api.h"

#include <functional>
#include <map>

namespace tarvin::webboard {

using nlohmann::json;

namespace {

// A value from the request body, or the error that explains what is wrong with it.
class Fields {
 public:
  explicit Fields(const json& body) : body_(body) {}

  // Empty while every checked read has succeeded; until this is tested, a value read may be only a
  // placeholder.
  const std::string& error() const { return error_; }

  // Both bounds are inclusive. A failed read returns 0, which may itself lie outside the range,
  // and 5.0 is refused because JSON parsing makes it a floating-point number.
  int integer(const char* name, int min, int max) {
    if (!error_.empty()) return 0;
    const auto it = body_.find(name);
    if (it == body_.end()) return fail(std::string("'") + name + "' is missing");
    if (!it->is_number_integer()) return fail(std::string("'") + name + "' must be a whole number");
    // Read at 64 bits so that 4294967301 is compared as itself and refused; cut to 32 bits first
    // it would pass as 5.
    const int64_t v = it->get<int64_t>();
    if (v < min || v > max) {
      return fail(std::string("'") + name + "' must be from " + std::to_string(min) + " to " + std::to_string(max) +
                  ", not " + std::to_string(v));
    }
    return static_cast<int>(v);
  }

  bool boolean(const char* name) {
    if (!error_.empty()) return false;
    const auto it = body_.find(name);
    if (it == body_.end()) return fail(std::string("'") + name + "' is missing");
    if (!it->is_boolean()) return fail(std::string("'") + name + "' must be true or false");
    return it->get<bool>();
  }

  // The limit counts bytes of UTF-8, so a letter such as é uses two of it.
  std::string text(const char* name, size_t maxChars) {
    if (!error_.empty()) return {};
    const auto it = body_.find(name);
    if (it == body_.end()) {
      fail(std::string("'") + name + "' is missing");
      return {};
    }
    if (!it->is_string()) {
      fail(std::string("'") + name + "' must be text");
      return {};
    }
    std::string value = it->get<std::string>();
    if (value.size() > maxChars) {
      fail(std::string("'") + name + "' is longer than " + std::to_string(maxChars) + " characters");
      return {};
    }
    return value;
  }

  // The rule a request names, Caro when it names none.
  FiveRule rule() {
    if (!error_.empty()) return FiveRule::Caro;
    const auto it = body_.find("rule");
    if (it == body_.end()) return FiveRule::Caro;
    FiveRule rule = FiveRule::Caro;
    // The type test comes first because get<std::string>() throws on a value of another type.
    if (!it->is_string() || !ruleOfWord(it->get<std::string>(), rule)) fail("'rule' must be freestyle, standard or caro");
    return rule;
  }

  // The page's token; absent means a page that does not drive the board.
  std::string token() {
    // A missing or non-text token becomes an empty one without setting error_, which leaves the
    // verdict to the session.
    const auto it = body_.find("token");
    return it != body_.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

 private:
  // Keeps the first error only, and returns 0 so that integer() and boolean() can fail in one
  // return statement; there it becomes 0 or false.
  int fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return 0;
  }

  const json& body_;
  std::string error_;
};

Reply badRequest(const std::string& text) { return {400, json{{"error", text}}}; }

using Action = std::function<Reply(BoardSession&, Fields&)>;

// Each action reads its fields first and calls the session only when all are good.
const std::map<std::string_view, Action>& actions() {
  // Built once, on the first call; the keys are views of string literals, which last as long as
  // the program.
  static const std::map<std::string_view, Action> table = {
      {"claim", [](BoardSession& s, Fields&) { return s.claim(); }},
      {"release",
       [](BoardSession& s, Fields& f) {
         s.release(f.token());
         return Reply{};
       }},
      {"new",
       [](BoardSession& s, Fields& f) {
         const int w = f.integer("width", match::MinSide, match::MaxSide);
         const int h = f.integer("height", match::MinSide, match::MaxSide);
         const FiveRule rule = f.rule();
         return f.error().empty() ? s.newGame(f.token(), w, h, rule) : badRequest(f.error());
       }},
      {"play",
       [](BoardSession& s, Fields& f) {
         // The range is wide on purpose: the session names the board when a point is off it.
         const int x = f.integer("x", -1000, 1000);
         const int y = f.integer("y", -1000, 1000);
         return f.error().empty() ? s.play(f.token(), {x, y}) : badRequest(f.error());
       }},
      {"takeback", [](BoardSession& s, Fields& f) { return s.takeBack(f.token()); }},
      {"step",
       [](BoardSession& s, Fields& f) {
         // The largest board's square count bounds any game; the length of the current one is not
         // looked at here.
         const int ply = f.integer("ply", 0, match::MaxSide * match::MaxSide);
         return f.error().empty() ? s.step(f.token(), ply) : badRequest(f.error());
       }},
      {"engine",
       [](BoardSession& s, Fields& f) {
         const std::string side = f.text("side", 8);
         const int turnMs = f.integer("turnMs", MinTurnMs, MaxTurnMs);
         // Tested before the word itself, or a missing side, read as empty text, would be reported
         // as a wrong choice.
         if (!f.error().empty()) return badRequest(f.error());
         if (side != "black" && side != "white" && side != "none")
           return badRequest("'side' must be black, white or none");
         const EngineSide e = side == "black" ? EngineSide::Black : side == "white" ? EngineSide::White : EngineSide::None;
         return s.setEngine(f.token(), e, turnMs);
       }},
      {"move", [](BoardSession& s, Fields& f) { return s.engineMove(f.token()); }},
      {"strength",
       [](BoardSession& s, Fields& f) {
         const int level = f.integer("level", LowestLevel, FullStrength);
         const std::string evaluation = f.text("evaluation", 16);
         if (!f.error().empty()) return badRequest(f.error());
         const std::optional<Evaluation> chosen = evaluationOfWord(evaluation);
         if (!chosen) return badRequest("'evaluation' must be standard, learned or network");
         return s.setStrength(f.token(), level, *chosen);
       }},
      {"analyse",
       [](BoardSession& s, Fields& f) {
         const bool on = f.boolean("on");
         const int lines = f.integer("lines", 1, MaxAnalysisLines);
         return f.error().empty() ? s.analyse(f.token(), on, lines) : badRequest(f.error());
       }},
      {"stop", [](BoardSession& s, Fields& f) { return s.stop(f.token()); }},
      {"load",
       [](BoardSession& s, Fields& f) {
         const std::string record = f.text("record", MaxRecordChars);
         const FiveRule rule = f.rule();
         return f.error().empty() ? s.load(f.token(), record, rule) : badRequest(f.error());
       }},
  };
  return table;
}

}  // namespace

Reply handleAction(BoardSession& session, std::string_view action, std::string_view body) {
  const auto& table = actions();
  const auto it = table.find(action);
  // An unknown action gets 404 before its body is even parsed.
  if (it == table.end()) return {404, json{{"error", "no action '" + std::string(action) + "'"}}};
  // An empty body counts as {}, so claim can be sent without one. The false turns a parse error
  // into a discarded value instead of an exception.
  json parsed = json::parse(body.empty() ? std::string_view("{}") : body, nullptr, false);
  if (parsed.is_discarded()) return badRequest("the request is not valid JSON");
  if (!parsed.is_object()) return badRequest("the request must be a JSON object");
  Fields fields(parsed);
  return it->second(session, fields);
}

}  // namespace tarvin::webboard
