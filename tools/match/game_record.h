// The file kept for every game: plain text that a person or a program can replay.
//
//   # any comment line
//   size 15,15
//   black alpha
//   white beta
//   opening 3          then that many lines "x,y", black first
//   moves 25           then that many lines "x,y", continuing the alternation
//   result 1-0 five    score from black's side (1-0, 0-1, 1/2-1/2) and the reason
//   detail five at 9,9
#pragma once

#include <string>
#include <vector>

#include "tools/match/caro_board.h"

namespace tarvin::match {

struct GameRecord {
  int width = 15;
  int height = 15;
  std::string black;
  std::string white;
  std::vector<Point> opening;
  std::vector<Point> moves;
  std::string result;  // "1-0 five"
  std::string detail;
};

// The record as text, with the comment (when not empty) as its first line.
std::string formatGameRecord(const GameRecord& record, const std::string& comment);

// Reads a record from its text; on a malformed line returns false and names the line in error.
bool parseGameRecord(const std::string& text, GameRecord& record, std::string& error);

// Writes the record to a file, replacing it.
bool writeGameRecord(const std::string& path, const GameRecord& record, const std::string& comment,
                     std::string& error);

// Reads a record from a file; errors name the file.
bool readGameRecord(const std::string& path, GameRecord& record, std::string& error);

}  // namespace tarvin::match
