#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return tarvin::runEngine(words, std::cin);
}
