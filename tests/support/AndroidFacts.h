#pragma once
// The facts of an Android install laid out below one folder: the package "app.apk" with its
// assets, the persistent data "files" and the temporary cache "tmp".
#include <filesystem>

#include "engine/Application.h"

namespace OvyraTest {

inline OvyraEngine::ApplicationFacts AndroidFactsUnder(const std::filesystem::path& root) {
  OvyraEngine::ApplicationFacts f;
  f.platform = OvyraEngine::RuntimePlatform::Android;
  f.dataPath = (root / "app.apk").string();
  f.persistentDataPath = (root / "files").string();
  f.streamingAssetsPath = (root / "app.apk" / "assets").string();
  f.temporaryCachePath = (root / "tmp").string();
  return f;
}

}  // namespace OvyraTest
