// The page's API: one JSON request per action, checked here before it reaches the session.
//
//   claim                              -> {"token"}            take the board (or 409: in use)
//   release   {token}                                          give it back
//   new       {token, width, height}                           new game, 5 to 20 each way
//   play      {token, x, y}                                    a stone for the side to move
//   takeback  {token}                                          remove the shown position's last move
//   step      {token, ply}                                     show the position after ply moves
//   engine    {token, side: black|white|none, turnMs}          who the engine plays, time per move
//   move      {token}                                          the engine plays the side to move now
//   analyse   {token, on, lines}                               analysis of the shown position
//   stop      {token}                                          move now / analysis off
//   load      {token, record}                                  a game record's text
//
// No action takes a file path or passes text through to the engine.
#pragma once

#include <string_view>

#include "tools/board/board_session.h"

namespace tarvin::webboard {

// Limits of the request values.
inline constexpr int MinTurnMs = 100;
inline constexpr int MaxTurnMs = 600'000;
inline constexpr int MaxAnalysisLines = 5;
inline constexpr size_t MaxRecordChars = 64 * 1024;

// Runs one action with its JSON body; a malformed body or a bad value gets a 400 reply with a
// clear error and no change.
Reply handleAction(BoardSession& session, std::string_view action, std::string_view body);

}  // namespace tarvin::webboard
