// soundwrite: silent sample sounds for the demo package and tests.
//   soundwrite <out.wav|out.ogg> <seconds> [<rate> [<channels>]]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/soundwrite/SoundWriter.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: soundwrite <out.wav|out.ogg> <seconds> [<rate> [<channels>]]\n");
    return 2;
  }
  const std::string out = argv[1];
  const double seconds = std::atof(argv[2]);
  const long rate = argc > 3 ? std::atol(argv[3]) : 22050;
  const long channels = argc > 4 ? std::atol(argv[4]) : 1;
  if (!(seconds >= 0 && seconds < 3600) || rate <= 0 || rate > 192000 || channels <= 0 || channels > 8) {
    std::fprintf(stderr, "soundwrite: seconds 0..3600, rate 1..192000 and 1..8 channels\n");
    return 2;
  }
  auto ends = [&](const char* ext) { return out.size() > 4 && out.compare(out.size() - 4, 4, ext) == 0; };
  std::string bytes;
  if (ends(".wav"))
    bytes = OvyraTools::Sound::Wav(seconds, uint32_t(rate), uint16_t(channels));
  else if (ends(".ogg"))
    bytes = OvyraTools::Sound::Ogg(seconds, uint32_t(rate), uint8_t(channels));
  else {
    std::fprintf(stderr, "soundwrite: %s is neither .wav nor .ogg\n", out.c_str());
    return 2;
  }
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    std::fprintf(stderr, "soundwrite: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
