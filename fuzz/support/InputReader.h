#pragma once
// The fuzz input read front to back as values; past its end every value reads as zero, so a
// short input is still a whole run.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz_support {

struct InputReader {
  const uint8_t* p;
  size_t n;

  bool More() const { return n > 0; }
  // The next sizeof(T) bytes as a T; the bytes that are left when fewer, the rest zero.
  template <class T>
  T Take() {
    T v{};
    const size_t k = n < sizeof(T) ? n : sizeof(T);
    if (k) std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
  }
  uint8_t Byte() { return Take<uint8_t>(); }
  double Number() { return Take<double>(); }
};

}  // namespace fuzz_support
