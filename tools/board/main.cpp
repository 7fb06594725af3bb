// tarvin-board: a board in the browser to play and analyse with the engine.
#include <signal.h>

#include <iostream>
#include <thread>

#include "tools/board/board_options.h"
#include "tools/board/board_server.h"

int main(int argc, char** argv) {
  using namespace tarvin::webboard;
  ServerOptions options;
  bool help = false;
  std::string error;
  if (!parseBoardOptions({argv + 1, argv + argc}, options, help, error)) {
    std::cerr << "tarvin-board: " << error << "\n\n" << boardUsage();
    return 2;
  }
  if (help) {
    std::cout << boardUsage();
    return 0;
  }

  // Interrupts are taken by one thread, which shuts the server down in order; every other
  // thread inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  BoardServer server(options);
  if (!server.bind(error)) {
    std::cerr << "tarvin-board: " << error << "\n";
    return 1;
  }
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  std::cout << "tarvin-board: open http://" << (options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host)
            << ":" << server.port() << "/ in a browser (Ctrl-C ends)" << std::endl;
  server.run();
  // run() also returns when the listening socket fails; wake the waiter so it can finish.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}
