// voicesim: a local voice server and speech-recognition service for the demo.
//   voicesim [--ca-file PATH] [--text MD5=TEXT]... [--tone-text SECONDS=TEXT]...
// Prints two origins, the plain one (upload at /upload, voices under /voice/, recognition
// at /server_api) and the TLS one (the token at /oauth/2.0/token, and the same routes),
// whose test authority goes to the CA file; serves until stdin closes. --tone-text
// recognises the recording the client makes of that many seconds of the microphone's
// stand-in voice (engine/Microphone.h) as TEXT.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Microphone.h"
#include "native/core/Digest.h"
#include "native/voice/AMRCodec.h"
#include "net/voice/Speecher.h"

#include "tools/resserver/TestCA.h"
#include "tools/voicesim/VoiceSim.h"

namespace {
// The AMR bytes the recorder makes of the stand-in voice: the same samples, its volume
// step, its encoder.
std::string ToneRecording(double seconds) {
  std::vector<float> samples = OvyraEngine::Microphone::Tone(static_cast<int>(seconds * 8000), 8000);
  const int n = static_cast<int>(samples.size());
  OvyraExtend::Speecher::IncreaseVolume(samples.data(), n);
  std::string bytes(OvyraExtend::Speecher::EncodeRoom(n), '\0');
  const int written = EncodePCMF32(samples.data(), n, reinterpret_cast<uint8_t*>(bytes.data()), int(bytes.size()));
  bytes.resize(size_t(std::max(written, 0)));
  return bytes;
}
}  // namespace

int main(int argc, char** argv) {
  std::string caFile;
  auto store = std::make_shared<OvyraTools::VoiceSim::Store>();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--ca-file") {
      caFile = val;
    } else if (opt == "--text" && val.find('=') != std::string::npos) {
      store->texts[val.substr(0, val.find('='))] = val.substr(val.find('=') + 1);
    } else if (opt == "--tone-text" && val.find('=') != std::string::npos) {
      store->texts[OvyraNative::MD5Hex(ToneRecording(std::atof(val.substr(0, val.find('=')).c_str())))] =
          val.substr(val.find('=') + 1);
    } else {
      std::fprintf(stderr, "voicesim: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  OvyraTools::TestCA ca("IP:127.0.0.1,DNS:localhost", "Ovyra Voice Test CA");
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
