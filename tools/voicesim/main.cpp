// voicesim: a local voice server and speech-recognition service for the demo.
//   voicesim [--ca-file PATH] [--text MD5=TEXT]...
// Prints two origins, the plain one (upload at /upload, voices under /voice/, recognition
// at /server_api) and the TLS one (the token at /oauth/2.0/token, and the same routes),
// whose test authority goes to the CA file; serves until stdin closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/resserver/TestCA.h"
#include "tools/voicesim/VoiceSim.h"

int main(int argc, char** argv) {
  std::string caFile;
  auto store = std::make_shared<OvyraTools::VoiceSim::Store>();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--ca-file") {
      caFile = val;
    } else if (opt == "--text" && val.find('=') != std::string::npos) {
      store->texts[val.substr(0, val.find('='))] = val.substr(val.find('=') + 1);
    } else {
      std::fprintf(stderr, "voicesim: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  OvyraTools::TestCA ca;
  if (!caFile.empty()) ca.WriteCaPem(caFile);
  OvyraTools::VoiceSim plain(store);
  OvyraTools::VoiceSim tls(ca.ServerCert(), ca.ServerKey(), store);
  if (!plain.Start() || !tls.Start()) {
    std::fprintf(stderr, "voicesim: cannot bind 127.0.0.1\n");
    return 1;
  }
  std::printf("%s\n%s\n", plain.Origin().c_str(), tls.Origin().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
