// Table text of any bytes: the parser either refuses it or yields columns whose every cell,
// bulk copy and key index can be read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "native/core/CsvDocument.h"
#include "native/core/OvyraExtendNative.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  void* doc = CSVD_Create();
  // The C entry sees the text up to its first NUL; the C++ parser sees every byte.
  if (CSVD_LoadFromString(doc, text.c_str())) {
    const int32_t rows = CSVD_GetRowCount(doc);
    for (int32_t c = 0; c < CSVD_GetColumnCount(doc); ++c) {
      void* col = CSVD_GetColumnByIndex(doc, c);
      if (CSVC_GetRowCount(col) != rows) __builtin_trap();
      CSVData d;
      for (int32_t r = 0; r <= rows; ++r) CSVC_GetValue(col, &d, r);
      std::vector<int64_t> i64(static_cast<size_t>(rows) + 1);
      CSVC_GetValuesI64(col, i64.data(), 0, rows + 1);
      std::vector<const char*> ptrs(static_cast<size_t>(rows) + 1);
      if (CSVC_GetValuesPtr(col, ptrs.data(), 0, rows) == rows)
        for (const char* p : ptrs)
          if (p) (void)std::string(p);
      int32_t type = CSVC_GetType(col);
      if (type >= 1 && type <= 8) {
        std::vector<unsigned char> raw(static_cast<size_t>(rows) * 8 + 8);
        CSVC_GetValuesU8(col, raw.data(), 0, rows);
        void* ix = CSVI_Create(type, raw.data(), rows);
        CSVI_FindIndex(ix, 0);
        CSVI_Destroy(ix);
      }
    }
  }
  CSVD_Destroy(doc);
  OvyraNative::Csv::Document full;
  OvyraNative::Csv::Parse(text, full);
  return 0;
}
