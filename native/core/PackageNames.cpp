/*
 * Decides which texts may become file names: one test accepts only MD5 names, another a single
 * path component, and the path test applies the latter to each piece between slashes.
 */
#include "native/core/PackageNames.h"

namespace OvyraNative {

bool IsMD5Name(std::string_view name) {
  if (name.size() != kMD5NameLength) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7f) return false;
  return true;
}

bool IsSafeDataPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A leading, trailing or doubled '/' produces an empty part and is refused here:
    // "configs//a.csv" passes "configs", then fails on "".
    if (!IsSafeFileName(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace OvyraNative
