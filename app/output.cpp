// The output channel and the dated log of every line read and sent.
#include "app/output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace tarvin {

namespace {

// Copies as much of the piece as still fits below the limit; returns the new length.
size_t appendCut(char* buffer, size_t length, std::string_view piece) {
  size_t room = LogLineLimit - length;
  size_t count = piece.size() < room ? piece.size() : room;
  std::memcpy(buffer + length, piece.data(), count);
  return length + count;
}

std::string numberText(int64_t value) { return std::to_string(value); }

}  // namespace

void Logger::setFolder(std::string folder) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

std::string Logger::folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

void Logger::makeFolder() const {
  std::string path = folder();
  if (!path.empty()) platform::makeFolder(path);
}

void Logger::logPieces(std::initializer_list<std::string_view> pieces) {
  // The time stamp is taken before the lock, so lines of two threads may land slightly out of
  // time order; the file name is read under the lock when the line is written.
  auto now = std::chrono::system_clock::now();
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  unsigned millis = static_cast<unsigned>(micros % 1000000) / 1000;
  const std::tm local = platform::localTime(seconds);

  char line[LogLineLimit + 1];
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  int head = std::snprintf(line, sizeof line, "%s.%03u [%s]: ", stamp, millis, "COMMON");
  size_t length = head > 0 ? static_cast<size_t>(head) : 0;
  // Pieces are copied byte for byte, so a text holding NUL bytes is logged whole.
  for (std::string_view piece : pieces) length = appendCut(line, length, piece);
  length = appendCut(line, length, "\n");

  std::lock_guard lock(mutex_);
  if (folder_.empty()) return;
  const std::tm date = platform::localTime(std::time(nullptr));
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &date);
  std::string path = folder_ + day + ".txt";
  platform::appendToFile(path, std::string_view(line, length));  // a lost line is not reported
}

Logger& logger() {
  static Logger instance;
  return instance;
}

std::ostream* OutputChannel::setSink(std::ostream* sink) {
  std::lock_guard lock(mutex_);
  std::ostream* previous = sink_;
  sink_ = sink;
  return previous;
}

void OutputChannel::writeLine(std::string_view text) {
  const std::string_view end = platform::lineEnd();
  std::string line;
  line.reserve(text.size() + end.size());
  // A text of several lines (the search report of several principal variations) gets the
  // system's line end after every one of them.
  for (size_t from = 0; from <= text.size();) {
    const size_t lineBreak = std::min(text.find('\n', from), text.size());
    line.append(text.substr(from, lineBreak - from));
    line.append(end);
    from = lineBreak + 1;
  }
  std::lock_guard lock(mutex_);
  std::ostream& out = sink_ ? *sink_ : std::cout;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

OutputChannel& outputChannel() {
  static OutputChannel instance;
  return instance;
}

void logLine(std::string_view text) { logger().logPieces({text}); }

void logTagged(std::string_view prefix, std::string_view text) {
  logger().logPieces({prefix, " : ", text});
}

void sendLine(std::string_view text) {
  logTagged("->", text);
  outputChannel().writeLine(text);
}

void reply(std::string_view text) { sendLine(text); }

void replyWith(std::string_view text, std::string_view more) {
  std::string line(text);
  line.append(more);
  sendLine(line);
}

void message(std::string_view text) { replyWith("MESSAGE ", text); }

void messagePoint(std::string_view text, int x, int y) {
  std::string line = "MESSAGE ";
  line.append(text).append(numberText(x)).append(",").append(numberText(y));
  sendLine(line);
}

void messageArrow(std::string_view text, std::string_view from, std::string_view to) {
  std::string line = "MESSAGE ";
  line.append(text).append(from).append(" -> ").append(to);
  sendLine(line);
}

void replyMove(int x, int y) { sendLine(numberText(x) + "," + numberText(y)); }

void replyPointError(std::string_view text, int64_t x, int64_t y) {
  std::string line(text);
  line.append(numberText(x)).append(",").append(numberText(y)).append("]");
  sendLine(line);
}

void replyTakebackError(int64_t x, int64_t y, Content content) {
  sendLine("ERROR takeback move [" + numberText(x) + "," + numberText(y) +
           "] = " + std::to_string(static_cast<uint32_t>(content)));
}

}  // namespace tarvin
