#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. Its name carries the tag, the process and a counter, so parallel test
// processes and several folders in one test never meet.
//
//   OvyraTest::TempDir dir("loader");
//   dir.Write("a/b.txt", "bytes");  std::string p = (dir / "a" / "b.txt").string();
#include <filesystem>
#include <string>
#include <string_view>

namespace OvyraTest {

class TempDir {
 public:
  explicit TempDir(std::string_view tag = "ovyra");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
  // Writes a file below the folder, making its folders; answers its full path.
  std::filesystem::path Write(const std::filesystem::path& rel, std::string_view bytes) const;
  // Empties the folder and keeps it.
  void Clear() const;

 private:
  std::filesystem::path path_;
};

}  // namespace OvyraTest
