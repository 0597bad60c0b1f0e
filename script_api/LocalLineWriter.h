#pragma once
// An open local file of the scripts: records appended one per line, written out at the
// latest when it is closed.
#include <fstream>
#include <string>
#include <vector>

namespace OvyraExtend {

class LocalLineWriter {
 public:
  explicit LocalLineWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  bool IsOpen() const { return out_.is_open(); }
  // The record with each CR LF written as "%0d%0a", then LF.
  void WriteRecord(const std::string& text);
  void Flush() { out_.flush(); }
  void Close() { out_.close(); }

  // The record form of a text, and the texts of a file's lines (split at LF, CR or CR LF,
  // the escape turned back).
  static std::string Escape(const std::string& text);
  static std::vector<std::string> ReadRecords(const std::string& bytes);

 private:
  std::ofstream out_;
};

}  // namespace OvyraExtend
