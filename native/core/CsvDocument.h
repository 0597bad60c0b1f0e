#pragma once
// The native CSV document: typed columns parsed from table text (syntax in docs/formats/csv.md).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OvyraNative::Csv {

enum ValueType : int32_t {
  Float = 0,
  Integer8 = 1,
  UInteger8 = 2,
  Integer16 = 3,
  UInteger16 = 4,
  Integer32 = 5,
  UInteger32 = 6,
  Integer64 = 7,
  UInteger64 = 8,
  String = 9,
  Boolean = 10,
};

// Bytes per cell of a type (String cells are text addresses).
int32_t ValueWidth(int32_t type);

struct Column {
  std::string name;
  int32_t type = String;
  bool commented = false;
  int32_t rowCount = 0;
  std::vector<unsigned char> raw;    // numeric cells, little-endian, ValueWidth bytes each
  std::vector<uint32_t> textOffset;  // String cells: offsets into the document's arena
  std::vector<const char*> text;     // String cells: addresses, valid while the document lives
};

struct Document {
  std::vector<Column> columns;
  int32_t rowCount = 0;
  std::string arena;  // the parsed text itself; String cells are NUL-terminated in place
};

// Parses text into out (replaced only on success). Returns 1 or a CSV_ERR_* code; on
// failure *errorLine (1-based, when given) names the line where parsing stopped.
int32_t Parse(std::string_view text, Document& out, int32_t* errorLine = nullptr);

}  // namespace OvyraNative::Csv
