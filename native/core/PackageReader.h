#pragma once
// C++ side of the package reader, for the library's own users (CSV loads, navigation mesh).
#include <string>

namespace OvyraNative {

// Reads a package file (see Vade_GetPkgFileData); false when absent or refused.
bool ReadPackageFile(const char* name, bool isDataPath, std::string& out);
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace OvyraNative
