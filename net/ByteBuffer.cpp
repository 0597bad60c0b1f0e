/*
 * Keeps a growing byte array with separate read and write positions, for building and parsing
 * binary messages. Writers call requireSpace, store at the write position and advance it; readers
 * advance the read position towards it. Numbers are written least significant byte first. Reads
 * past the written bytes give zeros instead of failing, and bad positions or ranges are logged and
 * clamped or ignored. Growing or realigning replaces the array, so a pointer from Data() must be
 * fetched again afterwards.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

using OvyraEngine::Debug;

namespace OvyraExtend::Game::Network {

OVYRA_TYPE_IMPL(ByteBuffer, ::OvyraEngine::Object, "OvyraExtend.Game.Network", ::OvyraEngine::kGameModule, 0)

ByteBuffer::ByteBuffer(ByteArrayRef data, bool exlusive) {
  // An exclusive array is adopted without a copy and counts as fully written; otherwise its bytes
  // are copied into the buffer's own storage.
  if (exlusive) {
    arrBytes = std::move(data);
    WritePosition_ = arrBytes ? arrBytes->Length() : 0;
  } else {
    Reset(data.Get());
  }
}

void ByteBuffer::Monopolize(ByteArrayRef data, int32_t length) {
  int32_t whole = data ? data->Length() : 0;
  // Zero stands for the whole array, so this call can't adopt a non-empty array as an empty
  // buffer.
  if (length == 0) length = whole;
  if (length < 0 || length > whole) {
    Debug::LogError(OvyraEngine::Format("ByteBuffer.Monopolize length {0} outside the array of {1} bytes", length, whole));
    length = std::clamp(length, 0, whole);
  }
  arrBytes = std::move(data);
  ReadPosition_ = 0;
  WritePosition_ = length;
}

void ByteBuffer::Reset() {
  ReadPosition_ = 0;
  WritePosition_ = 0;
}

void ByteBuffer::Reset(const ByteArray* data) {
  Reset();
  if (data && data->Length() > 0) InternalWirte(data->Data(), data->Length(), 0, data->Length());
}

void ByteBuffer::Shrink() {
  if (ReadPosition_ <= 0) return;
  int32_t unread = WritePosition_ - ReadPosition_;
  // Source and target can overlap, hence memmove. With positions 4 and 10, six bytes move to the
  // front and the positions become 0 and 6; the capacity stays.
  if (unread > 0) std::memmove(Data(), Data() + ReadPosition_, static_cast<size_t>(unread));
  WritePosition_ = unread > 0 ? unread : 0;
  ReadPosition_ = 0;
}

void ByteBuffer::SetReadPositionOutside(int32_t v) {
  // Left unclamped, the next reads would run past the written bytes.
  Debug::LogAssertion(OvyraEngine::Format("ByteBuffer.ReadPosition {0} outside 0..{1}", v, WritePosition_));
  ReadPosition_ = std::clamp(v, 0, WritePosition_);
}

void ByteBuffer::SetWritePosition(int32_t v) {
  int32_t cap = Capacity();
  if (v > cap || v < 0) {
    Debug::LogAssertion(OvyraEngine::Format("ByteBuffer.WritePosition {0} outside 0..{1}", v, cap));
    v = std::clamp(v, 0, cap);
  }
  WritePosition_ = v;
  // Keeps the read position at or below the write position when the written part is cut back.
  if (ReadPosition_ > WritePosition_) ReadPosition_ = WritePosition_;
}

void ByteBuffer::requireSpace(int32_t size) {
  int32_t cap = Capacity();
  // Computed in 64 bits, since the write position plus size can exceed the 32-bit range.
  int64_t shortfall = static_cast<int64_t>(WritePosition_) + size - cap;
  if (shortfall < 1) return;
  int64_t step = Granularity_ > 0 ? Granularity_ : 32;
  // Grows by whole steps, with at least one byte to spare. With capacity 32, position 30, size 4
  // and a step of 32, the shortfall is 2 and the new capacity 64.
  int64_t newCap = cap + (shortfall / step + 1) * step;
  if (newCap > INT32_MAX) newCap = INT32_MAX;  // a byte array's length is 32-bit
  auto grown = ByteArray::New(static_cast<int32_t>(newCap), alignedAt_);
  // Only the written bytes move over; the rest of the new array is zero.
  if (WritePosition_ > 0) std::memcpy(grown->Data(), Data(), static_cast<size_t>(WritePosition_));
  arrBytes = std::move(grown);
}

void ByteBuffer::AlignAt(int32_t index) {
  // Remembered even when there is no array yet, because requireSpace passes it on to each array it
  // creates.
  alignedAt_ = index > 0 ? index : 0;
  if (!arrBytes || arrBytes->Length() == 0 || arrBytes->AlignedAt(alignedAt_)) return;
  // A misaligned array is replaced by one of the same length. An adopted array is left unchanged
  // for its other holders, and bytes beyond the write position are not carried over.
  auto placed = ByteArray::New(arrBytes->Length(), alignedAt_);
  if (WritePosition_ > 0) std::memcpy(placed->Data(), Data(), static_cast<size_t>(WritePosition_));
  arrBytes = std::move(placed);
}

// The order matters: Reset first, so that no old bytes are copied; AlignAt before requireSpace, so
// that a grown array is placed correctly; SetWritePosition last, as it clamps to the capacity. The
// size bytes returned count as written but may hold old data until the caller fills them.
uint8_t* ByteBuffer::ResetForWriteSlow(int32_t size, int32_t index) {
  Reset();
  AlignAt(index);
  requireSpace(size);
  SetWritePosition(size);
  return Data();
}

namespace {
template <class T>
inline void Put(ByteBuffer& b, T v) {
  // Must precede taking the pointer, as growth replaces the array.
  b.requireSpace(sizeof(T));
  uint8_t* p = b.Data() + b.WritePosition();
  // Shifting fixes the byte order whatever the machine: 0x1234 is stored as 34 12. The write
  // position is left for the caller to advance.
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}
}  // namespace

void ByteBuffer::WriteByte(uint8_t v) {
  requireSpace(1);
  Data()[WritePosition_++] = v;
}
void ByteBuffer::WriteUShort(uint16_t v) {
  Put(*this, v);
  WritePosition_ += 2;
}
void ByteBuffer::WriteUInt(uint32_t v) {
  Put(*this, v);
  WritePosition_ += 4;
}
void ByteBuffer::WriteULong(uint64_t v) {
  Put(*this, v);
  WritePosition_ += 8;
}
void ByteBuffer::WriteDouble(double v) {
  V2B b;
  b.f64 = v;
  // The double's bit pattern is written as an integer, so 1.0 ends in the bytes F0 3F.
  WriteULong(b.u64);
}

void ByteBuffer::WriteBytes(const ByteArray* array, int32_t offset, int32_t size) {
  if (!array) {
    Debug::LogError("ByteBuffer.WriteBytes: the array is null");
    return;
  }
  InternalWirte(array->Data(), array->Length(), offset, size);
}

void ByteBuffer::InternalWirte(const uint8_t* array, int32_t arrayLength, int32_t offset, int32_t count) {
  if (!array || arrayLength <= 0) return;
  if (offset < 0 || offset > arrayLength) {
    Debug::LogError(OvyraEngine::Format("ByteBuffer.WriteBytes offset {0} outside the array of {1} bytes", offset, arrayLength));
    return;
  }
  // A count of zero or less means everything from offset on: with 10 bytes and offset 3 it becomes
  // 10 and is then cut to 7. A count that is too large is cut silently as well.
  if (count <= 0) count = arrayLength;
  if (static_cast<int64_t>(offset) + count > arrayLength) count = arrayLength - offset;
  if (count <= 0) return;
  requireSpace(count);
  std::memcpy(Data() + WritePosition_, array + offset, static_cast<size_t>(count));
  WritePosition_ += count;
}

void ByteBuffer::InternalRead(uint8_t* target, int32_t need) {
  if (need <= 0) return;
  int32_t available = WritePosition_ - ReadPosition_;
  if (available >= need) {
    std::memcpy(target, Data() + ReadPosition_, static_cast<size_t>(need));
    ReadPosition_ += need;
    return;
  }
  if (available < 0) available = 0;
  // Short input: with 2 bytes left and 4 needed, the target gets those 2 and then 2 zeros, and the
  // buffer counts as fully read. Nothing reports this, so a caller who must know has to compare
  // the positions beforehand.
  std::memset(target + available, 0, static_cast<size_t>(need - available));
  if (available > 0) std::memcpy(target, Data() + ReadPosition_, static_cast<size_t>(available));
  ReadPosition_ = WritePosition_;
}

// A value cut short by the end of the written bytes: the missing bytes read as zero.
template <class T>
T ByteBuffer::ReadShortAtom() {
  InternalRead(_atomBytes, static_cast<int32_t>(sizeof(T)));
  return Assemble<T>(_atomBytes);
}
// The template's body is in this file, so the types used elsewhere have to be instantiated here.
template uint16_t ByteBuffer::ReadShortAtom<uint16_t>();
template uint32_t ByteBuffer::ReadShortAtom<uint32_t>();
template uint64_t ByteBuffer::ReadShortAtom<uint64_t>();
float ByteBuffer::ReadFloat() {
  V2B b;
  b.u32 = ReadUInt();
  return b.f32;
}
double ByteBuffer::ReadDouble() {
  V2B b;
  b.u64 = ReadULong();
  return b.f64;
}

std::string ByteBuffer::ReadString() {
  // A 16-bit byte count comes before the text. If fewer bytes remain, the string still gets the
  // full count, padded with zero characters.
  int32_t n = ReadUShort();
  auto bytes = ReadBytes(n);
  return DecodeUtf8(bytes->Data(), static_cast<size_t>(bytes->Length()));
}

ByteArrayRef ByteBuffer::ReadBytes(int32_t len) {
  // A negative len gives an empty array and leaves the read position alone.
  auto a = ByteArray::New(len);
  InternalRead(a->Data(), a->Length());
  return a;
}

void ByteBuffer::ReadBytes(ByteArray* array, int32_t len) {
  if (!array || len <= 0) return;
  if (len > array->Length()) {
    Debug::LogError(OvyraEngine::Format("ByteBuffer.ReadBytes {0} bytes into an array of {1}", len, array->Length()));
    // Only what fits is consumed; the remainder stays unread, and the next read starts there.
    len = array->Length();
  }
  InternalRead(array->Data(), len);
}

std::string DecodeUtf8(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] < 0x80) ++i;
  // Pure ASCII, the empty text included, is copied in one go without decoding.
  if (i == n) return std::string(reinterpret_cast<const char*>(p), n);
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out(reinterpret_cast<const char*>(p), i);
  out.reserve(n + 8);
  while (i < n) {
    uint8_t c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0, min = 0;
    // The lead byte gives the sequence length and the smallest code point that needs it. The
    // minimum exposes overlong forms: C0 80 decodes to 0, below 0x80, and is replaced.
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
    size_t j = 1;
    if (len) {
      // Each continuation byte adds six bits, so E2 82 AC becomes 0x20AC. The loop stops at the
      // first byte that doesn't belong or at the end of the input.
      for (; j < len && i + j < n && (p[i + j] & 0xC0) == 0x80; ++j) cp = (cp << 6) | (p[i + j] & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are rejected even when their bytes are well formed.
    if (len && j == len && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
      out.append(reinterpret_cast<const char*>(p + i), len);
      i += len;
    } else {
      out.append(kReplacement, 3);
      // In E2 82 41 the sequence breaks at its third byte: two bytes become one replacement and 41
      // is then read as a letter. A byte that can't start a sequence is skipped alone, so i moves
      // forward every time.
      i += len ? j : 1;  // a broken sequence is replaced as a whole, up to where it broke
    }
  }
  return out;
}

}  // namespace OvyraExtend::Game::Network
