// picwrite: a small picture of one colour, as PNG or JPEG.
//   picwrite png|jpeg OUT WIDTH HEIGHT [SHADE]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/PngBytes.h"

// Checks the arguments, builds the whole picture in memory and then writes it out, returning 2 for
// bad arguments and 1 for a failed write.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: picwrite png|jpeg OUT WIDTH HEIGHT [SHADE]\n");
    return 2;
  }
  const std::string format = argv[1];
  // Text that is not a number gives 0, so such a size fails the range check below.
  const long w = std::atol(argv[3]), h = std::atol(argv[4]);
  const long shade = argc > 5 ? std::atol(argv[5]) : 0x80;
  if ((format != "png" && format != "jpeg") || w < 1 || h < 1 || w > 4096 || h > 4096 || shade < 0 || shade > 255) {
    std::fprintf(stderr, "picwrite: png or jpeg, a size of 1 to 4096 each way, a shade of 0 to 255\n");
    return 2;
  }
  // Narrowing is lossless only after the range check above.
  const auto side = [](long v) { return static_cast<uint32_t>(v); };
  const std::string bytes = format == "png" ? test_support::PngBytes(side(w), side(h), static_cast<uint8_t>(shade))
                                            : test_support::JpegBytes(side(w), side(h), static_cast<uint8_t>(shade));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open makes the write fail too, so it also ends here.
  if (!out) {
    std::fprintf(stderr, "picwrite: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
