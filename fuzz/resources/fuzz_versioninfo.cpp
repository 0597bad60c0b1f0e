// The version list and the disk index both arrive from outside (server, package, cache).
// The first byte picks the parser so one corpus covers both.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "resources/DiskInfo.h"
#include "resources/VersionInfo.h"

using namespace OvyraExtend::Game::ResourceLoader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    DiskInfo di;
    di.Setup(rest, true);
    for (const auto& fi : di.Infos()) {
      if (!di.HasFile(fi.Name, di.GetCRC(fi.Name))) __builtin_trap();
    }
  } else {
    VersionInfo vi;
    std::string err;
    if (vi.Setup(rest, false, &err)) {
      for (const auto& [name, info] : vi.CopyInfos()) {
        if (!VersionInfo::IsMD5Name(name) || info->Deps.size() != info->DepsCount) __builtin_trap();
        if (auto* deps = vi.GetAllDependencies(std::string(name)))
          for (const auto& d : *deps)
            if (!vi.GetResourceInfo(d)) __builtin_trap();
      }
      if (vi.GetBytesDeps().size() + vi.GetLoadDeps().size() > vi.Count()) __builtin_trap();
    }
  }
  return 0;
}
