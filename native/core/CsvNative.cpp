// C entry points of the CSV documents and key indexes.
#include <algorithm>
#include <climits>
#include <type_traits>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "native/core/CsvDocument.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageReader.h"

using namespace OvyraNative::Csv;

namespace {

Document* Doc(void* p) { return static_cast<Document*>(p); }
Column* Col(void* p) { return static_cast<Column*>(p); }

// Relies on the enum order: Float to UInteger64 are the values 0 to 8, String is 9, and Boolean,
// at 10, needs its own test.
bool IsNumeric(int32_t t) { return (t >= Float && t <= UInteger64) || t == Boolean; }

// Cell of a numeric column converted to T by value.
template <class T>
T CellAs(const Column& c, int32_t row) {
  // The row is not checked here, so callers must keep it below rowCount. In an Integer16 column,
  // row 3 starts at byte 6.
  const unsigned char* p = c.raw.data() + static_cast<size_t>(row) * static_cast<size_t>(ValueWidth(c.type));
  // The argument only picks the stored type; its value is overwritten. Copying the bytes avoids
  // reading a typed value through a pointer into a byte buffer.
  auto load = [p](auto v) {
    std::memcpy(&v, p, sizeof(v));
    if constexpr (std::is_floating_point_v<decltype(v)> && !std::is_floating_point_v<T>) {
      // A float cell read as an integer saturates; out of range it would be undefined.
      if (!(v == v)) return T{};
      // For an unsigned T the minimum is 0, so -3.5 becomes 0.
      if (v <= static_cast<decltype(v)>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
      // The test must be >=, because the maximum can round up as a float: for int32_t it becomes
      // 2147483648, the first value that no longer fits.
      if (v >= static_cast<decltype(v)>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    }
    // Floats in range lose their fraction; integers that are too wide keep their low bits, so 300
    // read as uint8_t gives 44.
    return static_cast<T>(v);
  };
  switch (c.type) {
    case Float: return load(float{});
    // The parser stores Boolean cells as int8_t and accepts numbers too, so a cell written as 2
    // reads back as 2, not 1.
    case Integer8: case Boolean: return load(int8_t{});
    case UInteger8: return load(uint8_t{});
    case Integer16: return load(int16_t{});
    case UInteger16: return load(uint16_t{});
    case Integer32: return load(int32_t{});
    case UInteger32: return load(uint32_t{});
    case Integer64: return load(int64_t{});
    case UInteger64: return load(uint64_t{});
    default: return T{};
  }
}

// Clamps the request to the rows that exist: with 10 rows, start 8 and count 5 give 2 values. A
// start equal to rowCount is valid and gives 0. On a String column the clamped range is zeroed and
// the result is still -1.
template <class T>
int32_t GetValues(void* col, T* dst, int32_t start, int32_t count) {
  Column* c = Col(col);
  if (!c || !dst || start < 0 || count < 0 || start > c->rowCount) return -1;
  count = std::min(count, c->rowCount - start);
  if (!IsNumeric(c->type)) {
    std::fill(dst, dst + count, T{});
    return -1;
  }
  if (count == 0) return 0;  // an empty column has no buffer to copy from
  // The block copy needs equal widths and the same kind of number. Integer32 into uint32_t
  // qualifies, since the bits match what a cast would give; Float into int32_t has equal width but
  // must be converted cell by cell.
  if (ValueWidth(c->type) == static_cast<int32_t>(sizeof(T)) && (c->type == Float) == std::is_floating_point_v<T>) {
    std::memcpy(dst, c->raw.data() + static_cast<size_t>(start) * sizeof(T), static_cast<size_t>(count) * sizeof(T));
  } else {
    for (int32_t i = 0; i < count; ++i) dst[i] = CellAs<T>(*c, start + i);
  }
  return count;
}

struct KeyIndex {
  std::vector<std::pair<int64_t, int32_t>> keys;  // sorted by key, then row
};

// Keys are held as int64_t, so a UInteger64 key above the signed maximum wraps:
// 18446744073709551615 is stored as -1 and must be looked up as -1. With count 0 the values
// pointer is never touched.
template <class T>
void Collect(KeyIndex& ix, const void* values, int32_t count) {
  ix.keys.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(values) + static_cast<size_t>(i) * sizeof(T), sizeof(T));
    ix.keys[static_cast<size_t>(i)] = {static_cast<int64_t>(v), i};
  }
}

}  // namespace

extern "C" {

void* CSVD_Create(void) { return new Document(); }

void CSVD_Destroy(void* doc) { delete Doc(doc); }

// A failed load leaves the document's earlier content and its column pointers as they were; a
// successful one replaces the columns, so pointers fetched before it must not be used again.
int32_t CSVD_LoadFromPkgFile(void* doc, const char* path, int32_t isMd5Name) {
  if (!doc || !path) return CSV_ERR_ARGUMENT;
  std::string text;
  if (!OvyraNative::ReadPackageFile(path, isMd5Name != 0, text)) return CSV_ERR_NOT_FOUND;
  return Parse(text, *Doc(doc));
}

// Folds the parser's error codes into 0. The text is copied while parsing, so the caller may free
// it afterwards.
int32_t CSVD_LoadFromString(void* doc, const char* text) {
  if (!doc || !text) return 0;
  return Parse(text, *Doc(doc)) == CSV_OK ? 1 : 0;
}

int32_t CSVD_GetColumnCount(void* doc) { return doc ? static_cast<int32_t>(Doc(doc)->columns.size()) : 0; }

int32_t CSVD_GetRowCount(void* doc) { return doc ? Doc(doc)->rowCount : 0; }

// The result points into the document, which keeps ownership: it ends with the next successful
// load or CSVD_Destroy.
void* CSVD_GetColumnByIndex(void* doc, int32_t index) {
  if (!doc || index < 0 || static_cast<size_t>(index) >= Doc(doc)->columns.size()) return nullptr;
  return &Doc(doc)->columns[static_cast<size_t>(index)];
}

const char* CSVC_GetName(void* col) { return col ? Col(col)->name.c_str() : nullptr; }
int32_t CSVC_GetType(void* col) { return col ? Col(col)->type : -1; }
int32_t CSVC_GetCommented(void* col) { return col && Col(col)->commented ? 1 : 0; }
int32_t CSVC_GetRowCount(void* col) { return col ? Col(col)->rowCount : 0; }

int32_t CSVC_GetValue(void* col, CSVData* out, int32_t row) {
  Column* c = Col(col);
  if (!c || !out || row < 0 || row >= c->rowCount) return 0;
  std::memset(out, 0, sizeof(*out));
  if (c->type == String) {
    out->str = c->text[static_cast<size_t>(row)];
    return 1;
  }
  size_t w = static_cast<size_t>(ValueWidth(c->type));
  // Only the type's own width is written, at the start of the zeroed struct, with no sign
  // extension: an Integer8 of -1 leaves one 0xFF byte, so it must be read back at that width.
  std::memcpy(out, c->raw.data() + static_cast<size_t>(row) * w, w);
  return 1;
}

int32_t CSVC_GetValuesI8(void* c, int8_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesU8(void* c, uint8_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesI16(void* c, int16_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesU16(void* c, uint16_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesI32(void* c, int32_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesU32(void* c, uint32_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesI64(void* c, int64_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesU64(void* c, uint64_t* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }
int32_t CSVC_GetValuesF32(void* c, float* d, int32_t s, int32_t n) { return GetValues(c, d, s, n); }

// Same range rules as GetValues, but the wrong column type yields null pointers. Cells missing at
// the end of a row point to an empty string, not null, and the texts stay owned by the document.
int32_t CSVC_GetValuesPtr(void* col, const char** dst, int32_t start, int32_t count) {
  Column* c = Col(col);
  if (!c || !dst || start < 0 || count < 0 || start > c->rowCount) return -1;
  count = std::min(count, c->rowCount - start);
  if (c->type != String) {
    std::fill(dst, dst + count, nullptr);
    return -1;
  }
  std::copy(c->text.begin() + start, c->text.begin() + start + count, dst);
  return count;
}

// Accepts just the integer types; Float, String and Boolean give null. The values are copied, so
// the index does not depend on the caller's array or a document.
void* CSVI_Create(int32_t type, const void* values, int32_t count) {
  if (type < Integer8 || type > UInteger64 || count < 0 || (!values && count > 0)) return nullptr;
  auto* ix = new KeyIndex();
  switch (type) {
    case Integer8: Collect<int8_t>(*ix, values, count); break;
    case UInteger8: Collect<uint8_t>(*ix, values, count); break;
    case Integer16: Collect<int16_t>(*ix, values, count); break;
    case UInteger16: Collect<uint16_t>(*ix, values, count); break;
    case Integer32: Collect<int32_t>(*ix, values, count); break;
    case UInteger32: Collect<uint32_t>(*ix, values, count); break;
    case Integer64: Collect<int64_t>(*ix, values, count); break;
    case UInteger64: Collect<uint64_t>(*ix, values, count); break;
  }
  // Ties keep row order, so a repeated key finds its first row.
  std::sort(ix->keys.begin(), ix->keys.end());
  return ix;
}

void CSVI_Destroy(void* index) { delete static_cast<KeyIndex*>(index); }

int32_t CSVI_FindIndex(void* index, int64_t key) {
  auto* ix = static_cast<KeyIndex*>(index);
  if (!ix) return -1;
  // Rows start at 0, so INT32_MIN sorts before each real entry of the key and the search lands on
  // its first row. With (5,0), (5,3), (7,1), key 5 gives 0, while key 6 lands on (7,1) and gives
  // -1.
  auto it = std::lower_bound(ix->keys.begin(), ix->keys.end(), std::pair<int64_t, int32_t>{key, INT32_MIN});
  return it != ix->keys.end() && it->first == key ? it->second : -1;
}

}  // extern "C"
