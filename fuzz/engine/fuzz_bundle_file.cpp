// Bundles opened from a file, and the same bytes as built-in template JSON.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path file = [] {
    Debug::SetEcho(false);
    return fs::temp_directory_path() / ("ovyra-fuzz-bundle-" + std::to_string(getpid()) + ".bundle");
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (Ref<AssetBundle> b = AssetBundle::LoadFromFile(file.string())) {
    for (const auto& name : b->GetAllAssetNames()) (void)b->LoadAsset(name);
    b->Unload(true);
  }
  // Bad template text is an argument error by contract; anything else escaping is a fault.
  try {
    if (Ref<Template> t = Template::Parse("fuzz", std::string_view(reinterpret_cast<const char*>(data), size)))
      if (auto go = t->Instantiate()) EngineObject::DestroyImmediate(go.Get());
  } catch (const ArgumentException&) {
  }
  return 0;
}
