// pkgbuild <source folder> <output folder>: every file below the source folder becomes a
// package file named by the MD5 name of its data path, under <output folder>/Pkg.
#include <cstdio>
#include <string>

#include "tools/pkgbuild/PackageWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pkgbuild <source folder> <output folder>\n");
    return 2;
  }
  OvyraTools::PackageWriter w;
  std::string error;
  if (!w.AddFolder(argv[1], &error) || !w.Write(argv[2], &error)) {
    std::fprintf(stderr, "pkgbuild: %s\n", error.c_str());
    return 1;
  }
  for (const auto& e : w.Entries())
    std::printf("%s %08x %zu %s\n", e.md5.c_str(), e.crc, e.bytes.size(), e.dataPath.c_str());
  return 0;
}
