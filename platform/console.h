// The engine process's standard input and output, and its command line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarvin::platform {

// Readies standard output for the protocol before anything is written: on Windows it is put in
// binary mode, so the line ends reach the peer as the engine writes them (text mode would turn
// the "\r\n" of every reply into "\r\r\n").
void prepareStandardOutput();

// What ends every reply line: "\n", or "\r\n" on Windows.
std::string_view lineEnd();

// Standard input as the input reader thread reads it: raw bytes, so a peer's "\r\n" arrives
// whole. On Windows it reads the input handle itself, without the C library's stream lock, which
// a read blocked on a pipe would otherwise hold while the process exits. It reports end of input
// when the peer closes its end of the pipe.
std::istream& standardInput();

// The words after the program's name, in UTF-8 (on Windows taken from the wide command line, so
// a path outside the ANSI code page survives).
std::vector<std::string> commandLineWords(int argc, char** argv);

}  // namespace tarvin::platform
