// demoserver: the local services `make demo` starts the client against.
//   demoserver <resource folder> --version NAME --key HEX --out DIR
// Serves the folder over HTTP (resource files by MD5 name, "/_Hash/" names checked by CRC)
// and the version service over HTTPS with a test authority made at start: a correctly signed
// "/res/version.php" query gets "|NAME", anything else "sign error". Writes into DIR:
// "ports" (resource port, version port), "ca.pem" (the authority to trust) and "requests"
// (the count of resource requests so far). Runs until stdin closes or it is killed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "app/GameManager.h"
#include "tools/demoserver/VersionServer.h"
#include "tools/resserver/ResServer.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: demoserver <resource folder> --version NAME --key HEX --out DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string version, key, out;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--version") version = val;
    else if (opt == "--key") key = val;
    else if (opt == "--out") out = val;
    else return Usage();
  }
  if (version.empty() || out.empty()) return Usage();

  OvyraTools::ResServer resources(argv[1]);
  OvyraTools::VersionServer versions;
  versions.SetVersionAnswers({{200, "|" + version}});
  versions.SetFallbackAnswers({{200, "|" + version}});
  // The client signs with the key of its build settings; a wrong sign is an error answer.
  versions.SetCheck([key](const OvyraTools::VersionServer::Query& q) -> std::optional<OvyraTools::VersionServer::Answer> {
    try {
      auto t = q.find("time"), r = q.find("random"), s = q.find("sign");
      if (t != q.end() && r != q.end() && s != q.end() &&
          s->second == OvyraExtend::GameManager::VersionSign(key, std::stoll(t->second), std::stoi(r->second)))
        return std::nullopt;
    } catch (const std::exception&) {
    }
    return OvyraTools::VersionServer::Answer{200, "sign error", false};
  });
  if (!resources.Start() || !versions.Start()) {
    std::fprintf(stderr, "demoserver: cannot bind 127.0.0.1\n");
    return 1;
  }
  versions.WriteCaPem(out + "/ca.pem");
  std::ofstream(out + "/ports") << resources.Port() << " " << versions.Port() << "\n";
  std::printf("demoserver: resources %s, versions %s\n", resources.Origin().c_str(), versions.Origin().c_str());
  std::fflush(stdout);

  std::atomic<bool> done{false};
  std::thread stats([&] {
    int last = -1;
    while (!done) {
      int n = resources.TotalRequests();
      if (n != last) {
        std::ofstream(out + "/requests.tmp") << n << "\n";
        std::rename((out + "/requests.tmp").c_str(), (out + "/requests").c_str());
        last = n;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  done = true;
  stats.join();
  versions.Stop();
  resources.Stop();
  return 0;
}
