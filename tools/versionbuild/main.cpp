// versionbuild: writes the version list for a folder of resource files.
//
//   versionbuild <folder> <out-dir> [--bytes NAME]... [--first NAME]... [--deps FILE] [--md5-names]
//
// Each file below <folder> is one resource; its bundle name is its '/'-separated relative path
// and its MD5 name the MD5 of that text (with --md5-names the file names already are MD5 names).
// <out-dir> gets a copy of each file under its MD5 name (the resource server's layout) and
// the list itself as "VersionInfo". Entry order: the --bytes names, the --first names, then
// the rest sorted by bundle name. The deps file has lines "name: dep dep ..." (bundle names).
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "native/core/PackageNames.h"
#include "resources/VersionInfo.h"
#include "resources/VersionInfoWriter.h"

namespace fs = std::filesystem;
using namespace OvyraExtend::Game::ResourceLoader;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

int Fail(const std::string& msg) {
  std::fprintf(stderr, "versionbuild: %s\n", msg.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return Fail("usage: versionbuild <folder> <out-dir> [--bytes NAME]... [--first NAME]... [--deps FILE] [--md5-names]");
  const fs::path src = argv[1], out = argv[2];
  std::vector<std::string> bytesNames, firstNames;
  std::string depsFile;
  bool md5Names = false;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--md5-names") {
      md5Names = true;
    } else if (i + 1 < argc && a == "--bytes") {
      bytesNames.push_back(argv[++i]);
    } else if (i + 1 < argc && a == "--first") {
      firstNames.push_back(argv[++i]);
    } else if (i + 1 < argc && a == "--deps") {
      depsFile = argv[++i];
    } else {
      return Fail("unknown option " + a);
    }
  }
  std::error_code ec;
  if (!fs::is_directory(src, ec)) return Fail("not a folder: " + src.string());

  std::map<std::string, fs::path> files;  // bundle name -> path
  for (auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    files[fs::relative(e.path(), src).generic_string()] = e.path();
  }
  std::vector<std::string> order;
  auto take = [&](const std::string& n) {
    if (!files.count(n)) return false;
    if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    return true;
  };
  for (auto& n : bytesNames)
    if (!take(n)) return Fail("--bytes names a missing file: " + n);
  const auto b = static_cast<uint32_t>(order.size());
  for (auto& n : firstNames)
    if (!take(n)) return Fail("--first names a missing file: " + n);
  const auto f = static_cast<uint32_t>(order.size());
  for (auto& [n, p] : files) take(n);

  std::map<std::string, uint32_t> index;
  for (size_t i = 0; i < order.size(); ++i) index[order[i]] = static_cast<uint32_t>(i);
  std::vector<VersionEntry> entries(order.size());
  fs::create_directories(out, ec);
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string data = ReadFile(files[order[i]]);
    if (data.size() > VersionInfo::MaxResourceSize) return Fail("file too large: " + order[i]);
    auto& e = entries[i];
    e.Name = md5Names ? fs::path(order[i]).filename().string() : OvyraNative::MD5Hex(order[i]);
    if (!VersionInfo::IsMD5Name(e.Name)) return Fail("not an MD5 name: " + e.Name);
    e.Size = static_cast<uint32_t>(data.size());
    e.CRCValue = static_cast<uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                               data.size()));
    std::ofstream(out / e.Name, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  if (!depsFile.empty()) {
    std::ifstream df(depsFile);
    if (!df) return Fail("cannot read " + depsFile);
    std::string line;
    while (std::getline(df, line)) {
      auto colon = line.find(':');
      if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      if (!index.count(name)) return Fail("deps for a missing file: " + name);
      std::istringstream rest(line.substr(colon + 1));
      for (std::string dep; rest >> dep;) {
        if (!index.count(dep)) return Fail("missing dependency " + dep + " of " + name);
        entries[index[name]].DepIndexes.push_back(index[dep]);
      }
    }
  }
  const auto bytes = WriteVersionInfo(entries, f, b);
  std::ofstream(out / "VersionInfo", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("versionbuild: %zu entries (bytes-load %u, first-load %u) -> %s\n", entries.size(), b, f - b,
              (out / "VersionInfo").string().c_str());
  return 0;
}
