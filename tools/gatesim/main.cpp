// gatesim: the gate simulator as a process. Listens on 127.0.0.1, prints "PORT <n>" on
// its first output line, and runs until it is signalled (or, with --exit-on-eof, until
// its standard input closes).
//   gatesim [--port N] [--script FILE]... [--quiet] [--exit-on-eof]
// Several scripts apply in the order given.
// Script lines are described in docs/formats/gate.md.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gatesim/GateSim.h"

namespace {
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 0;
  std::vector<std::string> scriptPaths;
  bool quiet = false;
  bool exitOnEof = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = static_cast<uint16_t>(std::atoi(argv[++i]));
    } else if (a == "--script" && i + 1 < argc) {
      scriptPaths.push_back(argv[++i]);
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--exit-on-eof") {
      exitOnEof = true;
    } else {
      std::fprintf(stderr, "usage: gatesim [--port N] [--script FILE]... [--quiet] [--exit-on-eof]\n");
      return 2;
    }
  }
  GateSimulator::GateSim sim;
  for (const std::string& scriptPath : scriptPaths) {
    std::ifstream f(scriptPath);
    if (!f) {
      std::fprintf(stderr, "gatesim: cannot read %s\n", scriptPath.c_str());
      return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string error;
    if (!sim.ApplyScript(ss.str(), &error)) {
      std::fprintf(stderr, "gatesim: %s\n", error.c_str());
      return 1;
    }
  }
  if (!sim.Start(port)) {
    std::fprintf(stderr, "gatesim: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(port));
    return 1;
  }
  std::printf("PORT %u\n", static_cast<unsigned>(sim.Port()));
  std::fflush(stdout);
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  size_t seen = 0;
  size_t logged = 0;
  while (!gStop) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, exitOnEof ? 1 : 0, 100);
    if (exitOnEof && r > 0) {
      char buf[256];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) break;  // the parent went away
    }
    // Placements and move requests are logged even when quiet: tests and the demo read them.
    auto log = sim.Log();
    for (; logged < log.size(); ++logged) std::fprintf(stderr, "gatesim: %s\n", log[logged].c_str());
    if (!quiet) {
      auto frames = sim.Frames();
      for (; seen < frames.size(); ++seen)
        std::fprintf(stderr, "gatesim: %s frame, %zu bytes%s\n", frames[seen].type == 1 ? "raw" : "script",
                     frames[seen].payload.size(), frames[seen].checkOk ? "" : " (bad check)");
    }
  }
  sim.Stop();
  return 0;
}
