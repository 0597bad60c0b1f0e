// Effect and skill-effect rows from arbitrary bytes through the effect tables, then every id
// played at every quality level by a manager whose templates alternate between arriving and
// failing. The first byte picks the table and the split of the rest.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
namespace fs = std::filesystem;

namespace {
fs::path g_root;

void Setup() {
  Debug::SetEcho(false);
  g_root = fs::temp_directory_path() / ("ovyra-fuzz-effects-" + std::to_string(getpid()));
  fs::remove_all(g_root);
  fs::create_directories(g_root / "data" / "configs" / "effect");
  fs::create_directories(g_root / "data" / "configs" / "skill");
  DataManager::localCSV = true;
  DataManager::csvPath = g_root.string();
}

void Write(const char* rel, const uint8_t* data, size_t n) {
  std::ofstream out(g_root / "data" / rel, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  size_t split = 1 + (size - 1) * data[0] / 255;
  Write(EffectDataProvider::kEffectTable, data + 1, split - 1);
  Write(EffectDataProvider::kSkillEffectTable, data + split, size - split);
  DataManager::Reset();

  EffectDataProvider table;
  table.Load();
  DataManager::effectDataProvider = &table;
  Engine::Reset();
  Ref<GameObject> host = GameObject::Create("EffectManager");
  Ref<EffectManager> mgr = host->AddComponent<EffectManager>();
  int n = 0;
  mgr->loadAsset = [&n](const std::string&, const std::string&,
                        std::function<void(const ResourceManager::Objects&)> done) {
    if (n++ % 2) return done(nullptr);
    Ref<GameObject> tpl = GameObject::Create("tpl");
    tpl->AddComponent<ParticleSystem>();
    done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(tpl.Get())}));
  };
  mgr->unloadBundle = [](const std::string&) {};
  Ref<GameObject> target = GameObject::Create("target");
  // Up to the highest row read, not every 16-bit id: the empty lookups were most of each run.
  const uint32_t ids = std::min<uint32_t>(table.m_effects.Count(), 0x10000);
  for (uint32_t id = 0; id < ids; ++id) {
    if (!table.GetEffectInfo(id)) continue;
    for (int level = 0; level <= 3; ++level) mgr->PlayEffect(id, target->transform(), level % 2 == 0, Vector3(),
                                                             nullptr, 1, Vector3(), level, false, Vector3(), false);
  }
  for (auto& [actor, rows] : table.m_skill_effects)
    for (auto& [name, row] : rows) mgr->PlayEffect(row, target->transform(), true, Vector3(), nullptr, 1, Vector3(), 0, false, Vector3());
  Engine::Frame(0.1f);
  mgr->UpdateEffectInfo(true);
  DataManager::effectDataProvider = nullptr;
  Engine::Reset();
  return 0;
}
