/*
 * Makes a uniquely named folder, writes files below it and deletes the tree at the end.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace OvyraTest {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view tag) {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          (std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::error_code ec;
  // A process id can come round again, so a folder left by an earlier process may bear this name.
  fs::remove_all(path_, ec);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const fs::path& rel, std::string_view bytes) const {
  fs::path p = path_ / rel;
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the file can be read once Write
  // returns.
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

void TempDir::Clear() const {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path_, ec)) fs::remove_all(e.path(), ec);
}

}  // namespace OvyraTest
