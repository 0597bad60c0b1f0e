#pragma once
// Fields of a form POST. Text fields only go out url-encoded; any binary field makes
// the body multipart/form-data.
#include <cstdint>
#include <string>
#include <vector>

namespace OvyraEngine {

class WebForm {
 public:
  struct Field {
    std::string name;
    std::string value;     // text, or the bytes of a binary field
    std::string fileName;  // binary fields only
    std::string mimeType;  // binary fields only
    bool binary = false;
  };

  void AddField(std::string name, std::string value) { fields_.push_back({std::move(name), std::move(value), {}, {}, false}); }
  void AddBinaryData(std::string name, std::vector<uint8_t> bytes, std::string fileName = "file.dat",
                     std::string mimeType = "application/octet-stream") {
    fields_.push_back({std::move(name), std::string(bytes.begin(), bytes.end()), std::move(fileName),
                       std::move(mimeType), true});
  }
  const std::vector<Field>& Fields() const { return fields_; }
  bool IsMultipart() const {
    for (auto& f : fields_)
      if (f.binary) return true;
    return false;
  }

 private:
  std::vector<Field> fields_;
};

}  // namespace OvyraEngine
