#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  tarvin::platform::prepareStandardOutput();
  const std::vector<std::string> words = tarvin::platform::commandLineWords(argc, argv);
  return tarvin::runEngine(words, tarvin::platform::standardInput());
}
