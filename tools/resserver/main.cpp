// resserver: serves a folder of resource files on 127.0.0.1 for the demo and manual tests.
//   resserver <folder> [--port-file PATH] [--mode notfound|slow|truncated|corrupt]
// Prints the origin ("http://127.0.0.1:PORT") and serves until stdin closes or it is killed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/resserver/ResServer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: resserver <folder> [--port-file PATH] [--mode notfound|slow|truncated|corrupt]\n");
    return 2;
  }
  std::string portFile;
  OvyraTools::ResServer::Mode mode = OvyraTools::ResServer::Mode::Normal;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--port-file") {
      portFile = val;
    } else if (opt == "--mode") {
      using M = OvyraTools::ResServer::Mode;
      mode = val == "notfound" ? M::NotFound : val == "slow" ? M::Slow : val == "truncated" ? M::Truncated
           : val == "corrupt"  ? M::Corrupt : M::Normal;
    } else {
      std::fprintf(stderr, "resserver: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  OvyraTools::ResServer server(argv[1]);
  if (mode != OvyraTools::ResServer::Mode::Normal) server.SetMode("", mode);
  if (!server.Start()) {
    std::fprintf(stderr, "resserver: cannot bind 127.0.0.1\n");
    return 1;
  }
  if (!portFile.empty()) std::ofstream(portFile) << server.Port() << "\n";
  std::printf("%s\n", server.Origin().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  server.Stop();
  return 0;
}
