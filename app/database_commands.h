// The position database on the protocol side: choosing it, switching its use, querying it.
#pragma once

#include <string>
#include <string_view>

namespace tarvin {

class GameController;

// Makes the database at path the open one. The database open before is saved when its contents
// are consistent and released; the new one loads its file (one that cannot be read gives an
// empty database). No reply.
void openDatabase(GameController& controller, std::string path);

// INFO USEDATABASE: whether the searches consult and update the database. Switching it off saves
// the open database when its contents are consistent; it stays open.
void setDatabaseUse(GameController& controller, bool on);

// At the end of the run: the open database is saved when consistent, and released.
void closeDatabase(GameController& controller);

// YXSETDATABASE: the next line is the path of the database to open, its letter case kept.
void handleYxSetDatabase(GameController& controller, std::string_view argument,
                         std::string_view line);

// YXQUERYDATABASEALL: reads the moves of a position ("x,y" lines up to DONE) and, when the
// database is in use, answers "MESSAGE DATABASE x y result score depth" for every candidate move
// of the current board whose position the database knows, between "MESSAGE DATABASE REFRESH"
// and "MESSAGE DATABASE DONE".
void handleYxQueryDatabaseAll(GameController& controller, std::string_view argument,
                              std::string_view line);

}  // namespace tarvin
