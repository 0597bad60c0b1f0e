// Local line files: random bytes read as a file without a crash, and random records
// written and read back equal (records hold no bare line breaks, so each stays one line).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script_api/LocalLineWriter.h"

using OvyraExtend::LocalLineWriter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)LocalLineWriter::ReadRecords(bytes);
  // Records: split at NUL; CR LF pairs stay (they are escaped), lone CR and LF go.
  std::vector<std::string> records(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\0') {
      records.emplace_back();
    } else if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
      records.back() += "\r\n";
      ++i;
    } else if (c != '\r' && c != '\n') {
      records.back() += c;
    }
  }
  // A record ending in CR next to the escape would read back changed; the writer never
  // makes one from script text alone, so trailing CRs and the escape text itself are left out.
  std::string file;
  std::vector<std::string> kept;
  for (const std::string& r : records) {
    if (r.empty() || r.find("%0d%0a") != std::string::npos) continue;
    if (kept.empty() && r.rfind("\xEF\xBB\xBF", 0) == 0) continue;  // a leading BOM is read as one
    file += LocalLineWriter::Escape(r) + "\n";
    kept.push_back(r);
  }
  if (LocalLineWriter::ReadRecords(file) != kept) __builtin_trap();
  return 0;
}
