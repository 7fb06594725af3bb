// The console on Windows: CRLF line ends, standard input and the command line as UTF-8 words.
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <cstdio>
#include <istream>
#include <streambuf>

#include "platform/wide_text_windows.h"

namespace tarvin::platform {

namespace {

// Reads the standard input handle with ReadFile. A closed pipe (ERROR_BROKEN_PIPE), a console's
// end of input and any other failure all end the input.
class InputHandleBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD got = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !ReadFile(input, buffer_, sizeof buffer_, &got, nullptr) || got == 0)
      return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buffer_[4096];
};

}  // namespace

void prepareStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::string_view lineEnd() { return "\r\n"; }

std::istream& standardInput() {
  static InputHandleBuffer buffer;
  static std::istream stream(&buffer);
  return stream;
}

std::vector<std::string> commandLineWords(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> words;
  if (!wide) {
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return words;
  }
  for (int i = 1; i < count; ++i) words.push_back(utf8Text(wide[i]));
  LocalFree(wide);
  return words;
}

}  // namespace tarvin::platform
