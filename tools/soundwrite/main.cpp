// soundwrite: silent sample sounds for the demo package and tests. The package names loose
// sounds without an extension, so the format is an argument of its own.
//   soundwrite wav|ogg <out> <seconds> [<rate> [<channels>]]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/soundwrite/SoundWriter.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: soundwrite wav|ogg <out> <seconds> [<rate> [<channels>]]\n");
    return 2;
  }
  const std::string format = argv[1];
  const std::string out = argv[2];
  const double seconds = std::atof(argv[3]);
  const long rate = argc > 4 ? std::atol(argv[4]) : 22050;
  const long channels = argc > 5 ? std::atol(argv[5]) : 1;
  if (!(seconds >= 0 && seconds < 3600) || rate <= 0 || rate > 192000 || channels <= 0 || channels > 8) {
    std::fprintf(stderr, "soundwrite: seconds 0..3600, rate 1..192000 and 1..8 channels\n");
    return 2;
  }
  std::string bytes;
  if (format == "wav")
    bytes = OvyraTools::Sound::Wav(seconds, uint32_t(rate), uint16_t(channels));
  else if (format == "ogg")
    bytes = OvyraTools::Sound::Ogg(seconds, uint32_t(rate), uint8_t(channels));
  else {
    std::fprintf(stderr, "soundwrite: the format is wav or ogg, not %s\n", format.c_str());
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
