/*
 * Describes each scalar type by size, reader and writer in three tables that share one index, and
 * checks and measures the table part of a parameter format such as "t{Ci}". Every scalar passes
 * through a double, so the integer writers convert back and pin values that do not fit.
 * CheckTableParam validates a format and moves the caller's index; MinElementSize does no checking
 * of its own and expects a format that has passed.
 */
#include <cmath>
#include <cstring>

#include "net/rpc/LuaRpcCodec.h"

namespace OvyraExtend::Game::LuaRpc {

namespace {

// Truncation toward zero, saturating at the type's bounds; NaN gives 0.
int32_t ToInt32(double v) {
  // NaN fails both range tests below, and casting it to an integer is undefined, so it is caught
  // first.
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}
// Negative values become 0 instead of wrapping: -1 is written as 0 here, while WriteInt keeps it
// as -1.
uint32_t ToUInt32(double v) {
  if (std::isnan(v) || v <= 0.0) return 0;
  if (v >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

int64_t Size1() { return 1; }
int64_t Size2() { return 2; }
int64_t Size4() { return 4; }
int64_t Size8() { return 8; }

double ReadByte(ByteBuffer& b) { return b.ReadByte(); }
double ReadSByte(ByteBuffer& b) { return b.ReadSByte(); }
double ReadUShort(ByteBuffer& b) { return b.ReadUShort(); }
double ReadShort(ByteBuffer& b) { return b.ReadShort(); }
double ReadUInt(ByteBuffer& b) { return b.ReadUInt(); }
double ReadInt(ByteBuffer& b) { return b.ReadInt(); }
double ReadDouble(ByteBuffer& b) { return b.ReadDouble(); }

// The value is pinned to the int32 range first, then cut to its low bits: -1 writes 0xFF, and 300
// writes 44.
void WriteByte(ByteBuffer& b, double v) { b.WriteByte(static_cast<uint8_t>(static_cast<uint32_t>(ToInt32(v)))); }
void WriteUShort(ByteBuffer& b, double v) { b.WriteUShort(static_cast<uint16_t>(static_cast<uint32_t>(ToInt32(v)))); }
void WriteUInt(ByteBuffer& b, double v) { b.WriteUInt(ToUInt32(v)); }
void WriteInt(ByteBuffer& b, double v) { b.WriteInt(ToInt32(v)); }
void WriteDouble(ByteBuffer& b, double v) { b.WriteDouble(v); }

// strchr also matches the terminating zero of the list, so a zero character has to be ruled out
// separately.
bool IsScalarField(char c) { return std::strchr("CcHhIidsSb", c) != nullptr && c != 0; }

// Expects i on the 't' or 'T' and on success leaves it on the matching '}', not past it. count
// holds this level's fields only, a nested table being one: "t{Ct{i}}" gives count 2 and i 7. On
// failure both keep whatever the scan had reached.
bool CheckTable(std::string_view p, int& i, int& count, int depth) {
  // Bounds the recursion for deeply nested formats; the outermost table is depth 1.
  if (depth > LuaRpcUtilis::kMaxTableDepth) return false;
  if (i < 0 || static_cast<size_t>(i) + 1 >= p.size() || (p[i] != 't' && p[i] != 'T') || p[i + 1] != '{') return false;
  count = 0;
  i += 2;
  for (;;) {
    if (static_cast<size_t>(i) >= p.size()) return false;
    char c = p[i];
    if (IsScalarField(c)) {
      ++count;
      ++i;
    } else if (c == 't' || c == 'T') {
      int inner = 0;
      if (!CheckTable(p, i, inner, depth + 1)) return false;
      ++count;
      // The nested call stopped on its own '}'; without this step the loop would take that brace
      // for the end of this table.
      ++i;
    } else if (c == '}') {
      // A table needs at least one field, so "t{}" is refused.
      return count >= 1;
    } else {
      return false;
    }
  }
}

}  // namespace

// Entry k of all three tables must describe the same type: a new type needs its entry at the same
// place in each.
const LuaRpcUtilis::SizeHandle LuaRpcUtilis::sizeHandles[7] = {Size1, Size1, Size2, Size2, Size4, Size4, Size8};
const LuaRpcUtilis::ReadHandle LuaRpcUtilis::readHandlers[7] = {ReadByte, ReadSByte, ReadUShort, ReadShort,
                                                                 ReadUInt, ReadInt,   ReadDouble};
// The signed and unsigned forms of a width write the same low bits.
const LuaRpcUtilis::WriteHandle LuaRpcUtilis::writeHandlers[7] = {WriteByte, WriteByte, WriteUShort, WriteUShort,
                                                                   WriteUInt, WriteInt,  WriteDouble};

bool LuaRpcUtilis::CheckTableParam(std::string_view paramList, int& paramIndex, int& paramCount) {
  return CheckTable(paramList, paramIndex, paramCount, 1);
}

// Adds up the fewest bytes one element can take. For "t{Ct{i}d}" that is 1 for C, 1 for the nested
// count and 8 for d, so 10; the inner i adds nothing, as the nested list may be empty.
int64_t LuaRpcUtilis::MinElementSize(std::string_view p, int begin) {
  int64_t size = 0;
  int depth = 0;
  for (size_t i = static_cast<size_t>(begin) + 2; i < p.size(); ++i) {
    char c = p[i];
    if (c == '}') {
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (c == '{') continue;
    int64_t s = 0;
    switch (c) {
      case 'C': case 'c': case 's': case 'b': case 't': s = 1; break;
      case 'H': case 'h': case 'S': case 'T': s = 2; break;
      case 'I': case 'i': s = 4; break;
      case 'd': s = 8; break;
      default: break;
    }
    // Only the count of a nested list is certain to be there.
    if (depth == 0) size += s;
    // Raised after the letter's own size was added, so a nested count belongs to the outer level
    // and its fields do not.
    if (c == 't' || c == 'T') ++depth;
  }
  return size;
}

}  // namespace OvyraExtend::Game::LuaRpc
