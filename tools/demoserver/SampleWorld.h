#pragma once
// The files of a whole start-up, built in-process for the start-up tests and benchmark: the
// application package (the sample tables and the given scripts, in "Pkg" with its version
// list and disk index) and the resource server's folder (every file by MD5 name, the
// mini-download configuration bundle and one file only the server has, and the version
// list "VersionInfo_<version>"). Header-only, like the tools it stands beside.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "native/core/PackageNames.h"
#include "resources/VersionInfoWriter.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace OvyraTools {

struct SampleWorld {
  std::filesystem::path appDir;     // --data: StreamingAssets/Pkg below it
  std::filesystem::path serverDir;  // what the resource server serves
  std::string remoteOnlyMd5;        // the file the package lacks

  // samples: the repository's samples folder; scripts: data path ("script/Main.lua") -> text;
  // tables: data paths whose sample text is replaced; serverOnly: more files (by name) that
  // only the server has, fetched when something asks for them.
  static bool Build(const std::filesystem::path& samples, const std::filesystem::path& root,
                    const std::string& version, const std::map<std::string, std::string>& scripts,
                    const std::map<std::string, std::string>& tables,
                    const std::map<std::string, std::string>& serverOnly, SampleWorld& out, std::string* error) {
    namespace fs = std::filesystem;
    out.appDir = root / "app";
    out.serverDir = root / "server";
    std::error_code ec;
    fs::create_directories(out.serverDir, ec);

    std::map<std::string, std::string> files;  // data path -> bytes, in the package
    for (auto& e : fs::recursive_directory_iterator(samples / "configs")) {
      if (!e.is_regular_file()) continue;
      std::ifstream f(e.path(), std::ios::binary);
      files["configs/" + fs::relative(e.path(), samples / "configs").generic_string()] =
          std::string(std::istreambuf_iterator<char>(f), {});
    }
    for (auto& [k, v] : tables) files[k] = v;
    for (auto& [k, v] : scripts) files[k] = v;
    const std::string remoteOnly = "configs/remote/notes.txt";
    out.remoteOnlyMd5 = OvyraNative::MD5Hex(remoteOnly);
    const std::string miniList = "Path:String\n" + out.remoteOnlyMd5 + "\n";
    files["configs/ResourcesDownLoad/PreMiniDownload.csv"] = miniList;

    PackageWriter pkg;
    for (auto& [path, bytes] : files)
      if (!pkg.AddFile(path, bytes, error)) return false;
    if (!pkg.Write(out.appDir / "StreamingAssets", error)) return false;

    // The server: everything by MD5 name, and what only it has.
    std::map<std::string, std::string> served;  // md5 -> bytes
    for (auto& [path, bytes] : files) served[OvyraNative::MD5Hex(path)] = bytes;
    served[OvyraNative::MD5Hex("configs/ResourcesDownLoad")] = miniList;
    served[out.remoteOnlyMd5] = "only the server has this file\n";
    for (auto& [name, bytes] : serverOnly) served[OvyraNative::MD5Hex(name)] = bytes;
    std::vector<OvyraExtend::Game::ResourceLoader::VersionEntry> entries;
    for (auto& [md5, bytes] : served) {
      OvyraExtend::Game::ResourceLoader::VersionEntry e;
      e.Name = md5;
      e.Size = static_cast<uint32_t>(bytes.size());
      e.CRCValue = static_cast<uint32_t>(
          crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
      entries.push_back(e);
      std::ofstream(out.serverDir / md5, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto list = OvyraExtend::Game::ResourceLoader::WriteVersionInfo(entries, 0, 0);
    std::ofstream(out.serverDir / ("VersionInfo_" + version), std::ios::binary)
        .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    return true;
  }
};

}  // namespace OvyraTools
