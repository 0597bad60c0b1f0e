// photosim: a local photo server for the demo.
//   photosim --key HEX32 [--tls-ca PATH] [--photo ROLE=FILE]...
// Prints the origin (https with a test authority written to PATH when --tls-ca is given)
// and serves "down.php" and "upload.php" until stdin closes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tools/photosim/PhotoSim.h"
#include "tools/resserver/TestCA.h"

int main(int argc, char** argv) {
  std::string key, caFile;
  std::vector<std::pair<std::string, std::string>> photos;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--key") {
      key = val;
    } else if (opt == "--tls-ca") {
      caFile = val;
    } else if (opt == "--photo" && val.find('=') != std::string::npos) {
      photos.emplace_back(val.substr(0, val.find('=')), val.substr(val.find('=') + 1));
    } else {
      std::fprintf(stderr, "photosim: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  if (key.size() != 32) {
    std::fprintf(stderr, "photosim: --key takes the 32-digit signing key\n");
    return 2;
  }
  std::unique_ptr<OvyraTools::TestCA> ca;
  std::unique_ptr<OvyraTools::PhotoSim> server;
  if (!caFile.empty()) {
    ca = std::make_unique<OvyraTools::TestCA>("IP:127.0.0.1,DNS:localhost", "Ovyra Photo Test CA");
    ca->WriteCaPem(caFile);
    server = std::make_unique<OvyraTools::PhotoSim>(ca->ServerCert(), ca->ServerKey(), key);
  } else {
    server = std::make_unique<OvyraTools::PhotoSim>(key);
  }
  for (auto& [role, file] : photos) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "photosim: cannot read %s\n", file.c_str());
      return 1;
    }
    server->Put(role, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (!server->Start()) {
    std::fprintf(stderr, "photosim: cannot bind 127.0.0.1\n");
    return 1;
  }
  std::printf("%s\n", server->Origin().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
