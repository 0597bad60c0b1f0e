#pragma once
// Gives the resource loader a version list that holds the named bundles, read the way the
// client reads its own: the list file from the folder the package reader tries first. The
// loader's reset empties the list again.
//
//   ASSERT_TRUE(OvyraTest::LoadVersionList({"Props/fx/a.prefab"}));
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interop/Vade.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/VersionInfoWriter.h"
#include "tests/support/TempDir.h"

namespace OvyraTest {

// False when the loader did not take the list.
inline bool LoadVersionList(const std::vector<std::string>& bundles) {
  using namespace OvyraExtend::Game::ResourceLoader;
  std::vector<VersionEntry> entries;
  for (const std::string& b : bundles) {
    VersionEntry e;
    e.Name = ResourceLoaderManager::Md5String(b);
    entries.push_back(std::move(e));
  }
  const std::vector<uint8_t> bytes = WriteVersionInfo(entries, 0, 0);
  TempDir dir("versionlist");
  dir.Write(ResourceLoaderManager::VersionInfoSaveName,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  OvyraExtend::Vade::SetCachePath(dir.string());
  ResourceLoaderManager::OnLoadVersionInfo();
  ResourceLoaderManager::JoinFileExistFiller();
  OvyraExtend::Vade::SetCachePath("");  // the reader's default: no cache folder
  return ResourceLoaderManager::IsVersionLoaded();
}

}  // namespace OvyraTest
