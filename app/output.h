// The output channel and the log: every line sent to the peer and every line read is written,
// time-stamped, to one log file per local day; replies reach the peer flushed at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

#include "board/move.h"

namespace tarvin {

// A log line is cut to this many characters, line break included; a cut line has no line break.
constexpr size_t LogLineLimit = 1120;

// Writes time-stamped lines to "<folder>YYYY-MM-DD.txt". No file stays open between lines, so the
// day's file changes at midnight by itself.
class Logger {
 public:
  // The folder path that file names begin with ("./log/" by default); empty turns logging off.
  void setFolder(std::string folder);
  std::string folder() const;

  // Creates the folder when it does not exist yet; a failure is ignored (lines are then lost).
  void makeFolder() const;

  // Appends one line made of the pieces; open, write and close happen as one unit under the lock.
  void logPieces(std::initializer_list<std::string_view> pieces);

 private:
  mutable std::mutex mutex_;
  std::string folder_ = "./log/";
};

// The process-wide logger.
Logger& logger();

// Where replies go: standard output, or a stream that tests put in its place.
class OutputChannel {
 public:
  // Sends later lines to `sink` (standard output when null); returns the sink used so far.
  std::ostream* setSink(std::ostream* sink);

  // Writes the text and the system's line end as one piece and flushes; lines of two threads
  // never mix.
  void writeLine(std::string_view text);

 private:
  std::mutex mutex_;
  std::ostream* sink_ = nullptr;
};

// The process-wide output channel.
OutputChannel& outputChannel();

// One log line with the text.
void logLine(std::string_view text);

// One log line: prefix, " : ", text. Prefixes in use: "<-" read, "->" sent, "bestmove".
void logTagged(std::string_view prefix, std::string_view text);

// Logs the line as sent, then sends it.
void sendLine(std::string_view text);

// The reply operations; each sends one line.
void reply(std::string_view text);
void replyWith(std::string_view text, std::string_view more = {});
// "MESSAGE " + text.
void message(std::string_view text);
// "MESSAGE " + text + x + "," + y.
void messagePoint(std::string_view text, int x, int y);
// "MESSAGE " + text + from + " -> " + to.
void messageArrow(std::string_view text, std::string_view from, std::string_view to);
// The engine's move: x + "," + y.
void replyMove(int x, int y);
// text + x + "," + y + "]", for a stone that cannot be placed.
void replyPointError(std::string_view text, int64_t x, int64_t y);
// "ERROR takeback move [" + x + "," + y + "] = " + content.
void replyTakebackError(int64_t x, int64_t y, Content content);

}  // namespace tarvin
