#include "net/RawText.h"

#include <algorithm>

namespace OvyraExtend::Game::Network {

std::string RawNameText(const uint8_t* data, int32_t n) {
  if (n <= 0) return {};
  if (n > kRawNameBytes) {
    n = kRawNameBytes;
    // Drop a character the cut splits rather than show it as a replacement mark.
    int32_t i = n - 1;
    while (i > 0 && (data[i] & 0xC0) == 0x80 && n - i < 4) --i;
    const uint8_t lead = data[i];
    const int32_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (need > n - i) n = i;
  }
  return DecodeUtf8(data, static_cast<size_t>(n));
}

namespace {
// Reads up to n bytes into out (missing bytes read as zeros, as every field of a body does).
void ReadField(ByteBuffer& b, uint8_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = b.ReadByte();
}
}  // namespace

std::string ReadRawName(ByteBuffer& b) {
  const int32_t len = b.ReadByte();
  uint8_t field[kRawNameBytes];
  ReadField(b, field, kRawNameBytes);
  return RawNameText(field, len);
}

std::string ReadRawShortText(ByteBuffer& b) {
  const int32_t declared = b.ReadByte();
  const int32_t len = std::min<int32_t>(declared, std::max<int32_t>(b.UnReadCount(), 0));
  uint8_t text[255];
  ReadField(b, text, len);
  return RawNameText(text, len);
}

}  // namespace OvyraExtend::Game::Network
