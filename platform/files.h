// The file-system calls of the database's crash-safe save and of the log: paths are UTF-8 text
// as received (on Windows also with drive letters and backslashes).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tarvin::platform {

// Opens the file at path as std::fopen does with the same mode.
std::FILE* openFile(const std::string& path, const char* mode);

// Writes out the stream's buffer and pushes the file's bytes onto the disk itself, so that a
// crash cannot lose them.
bool syncFile(std::FILE* file);

// Renames from to to in one step, replacing a file already at to; the rename itself reaches the
// disk before this returns where the system can promise that (Windows), else see syncFolderOf.
bool replaceFile(const std::string& from, const std::string& to);

// Gives the file at from the second name to (a hard link); to must not exist. False where the
// file system has no hard links.
bool linkFile(const std::string& from, const std::string& to);

// Removes the file at path; true when nothing is left there, also when there was nothing.
bool removeFile(const std::string& path);

// Whether anything is at path (a link is not followed); empty when that cannot be told.
std::optional<bool> pathExists(const std::string& path);

// Makes the renames inside the folder holding path last through a crash (best effort; nothing is
// left to do on Windows, whose renames are written through).
void syncFolderOf(const std::string& path);

// Creates the folder at path unless a folder is there already; true when there is one now.
bool makeFolder(const std::string& path);

// Appends the bytes to the file at path in one write, creating the file (readable and writable by
// its owner) when missing. Writers in other threads or processes never interleave within it.
bool appendToFile(const std::string& path, std::string_view bytes);

}  // namespace tarvin::platform
