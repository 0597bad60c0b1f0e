// Bundle files arrive from the resource server and the package: the table of contents and
// every payload (templates, sprites, clips, compressed data) must be refused cleanly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Debug::SetEcho(false), true);
  (void)quiet;
  auto b = AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
  if (!b) return 0;
  for (const auto& name : b->GetAllAssetNames()) b->LoadAssetWithSubAssets(name);
  for (const auto& a : b->LoadAllAssets())
    if (auto* t = dynamic_cast<Template*>(a.Get())) (void)t->description().size();
  b->Unload(true);
  return 0;
}
