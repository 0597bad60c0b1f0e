// uploadserver: a local analytics and bug-report service for the demo and manual tests.
//   uploadserver [--fail N] [--port-file PATH]
// Prints the origin, logs one line per request (method, path, field names and sizes) and
// serves until stdin closes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/uploadserver/UploadServer.h"

int main(int argc, char** argv) {
  OvyraTools::UploadServer server;
  std::string portFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--fail") {
      server.SetFailing(std::stoi(val));
    } else if (opt == "--port-file") {
      portFile = val;
    } else {
      std::fprintf(stderr, "uploadserver: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  server.onRequest = [](const OvyraTools::UploadServer::Request& r) {
    std::string line = r.method + " " + r.path;
    for (auto& [k, v] : r.fields) line += " " + k + "(" + std::to_string(v.size()) + ")";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  if (!server.Start()) {
    std::fprintf(stderr, "uploadserver: cannot bind 127.0.0.1\n");
    return 1;
  }
  if (!portFile.empty()) std::ofstream(portFile) << server.Port() << "\n";
  std::printf("%s\n", server.Origin().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
