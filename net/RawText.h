#pragma once
// The two text forms of the raw client-logic messages. Lengths come from the server and are
// trusted no further than the field and the body: a name keeps at most 32 bytes, cut at a
// character boundary, and invalid UTF-8 is replaced.
#include <string>

#include "net/ByteBuffer.h"

namespace OvyraExtend::Game::Network {

constexpr int32_t kRawNameBytes = 32;

// A 33-byte name field: a length byte, then a 32-byte field whose first length bytes are the
// name. The whole field is consumed whatever the length says.
std::string ReadRawName(ByteBuffer& b);
// A short text: a length byte, then that many bytes (as many as the body still holds).
std::string ReadRawShortText(ByteBuffer& b);
// The first n bytes of data (n clamped to 32), cut back to a character boundary, as valid UTF-8.
std::string RawNameText(const uint8_t* data, int32_t n);

}  // namespace OvyraExtend::Game::Network
