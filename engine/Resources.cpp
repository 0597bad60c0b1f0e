/*
 * Finds assets by name, first among those registered in memory, then among those already loaded,
 * then on disk under the root folder. A file that is found becomes a TextAsset and is kept in the
 * loaded table, so later calls return the same object until it is unloaded. Registered assets are
 * held apart, so unloading and changing the root leave them alone.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(TextAsset, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

TextAsset::TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { SetName(std::move(name)); }

namespace {
struct ResourceStore {
  std::string root = "Resources";
  std::map<std::string, Ref<EngineObject>, std::less<>> registered;
  std::map<std::string, Ref<EngineObject>, std::less<>> loaded;
};
ResourceStore& Res() {
  // Allocated once and not deleted, so the tables remain usable while other static objects are
  // being destroyed.
  static ResourceStore* s = new ResourceStore();
  return *s;
}

// Relative names only, made of plain segments: no "..", no absolute paths, no drive letters.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound includes name.size() so that a trailing separator is caught: for "a/" the second
  // pass starts at 2, the length, finds an empty segment and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view seg = name.substr(start, end - start);
    if (seg.empty() || seg == "..") return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

Ref<EngineObject> Resources::Load(std::string_view name) {
  auto& s = Res();
  if (auto it = s.registered.find(name); it != s.registered.end()) return it->second;
  if (auto it = s.loaded.find(name); it != s.loaded.end()) return it->second;
  // The check comes after both table lookups, so a registered name need not follow the file name
  // rules.
  if (!SafeName(name)) {
    Debug::LogError(Format("Resources.Load: refused the name \"{0}\"", name));
    return nullptr;
  }
  // The first extension that opens wins: a .txt file hides a .json file of the same name.
  for (const char* ext : {".txt", ".bytes", ".json", ".xml", ".csv"}) {
    std::string path = s.root + "/" + std::string(name) + ext;
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string base(name);
    // The asset is named after the last segment while the table keeps the full name: "ui/strings"
    // gives an asset called "strings".
    if (auto slash = base.find_last_of('/'); slash != std::string::npos) base = base.substr(slash + 1);
    Ref<EngineObject> asset(new TextAsset(base, ss.str()));
    s.loaded.emplace(std::string(name), asset);
    return asset;
  }
  // A miss is not remembered, so a file added later is found by the next call.
  return nullptr;
}

void Resources::Register(std::string name, Ref<EngineObject> asset) {
  Res().registered.insert_or_assign(std::move(name), std::move(asset));
}

void Resources::Unregister(std::string_view name) {
  auto& m = Res().registered;
  if (auto it = m.find(name); it != m.end()) m.erase(it);
}

void Resources::UnloadAsset(EngineObject* asset) {
  std::erase_if(Res().loaded, [asset](const auto& kv) { return kv.second.Get() == asset; });
}

int Resources::UnloadUnusedAssets() {
  // A count of 1 is the table's own Ref.
  return static_cast<int>(std::erase_if(Res().loaded, [](const auto& kv) { return kv.second && kv.second->RefCount() == 1; }));
}

void Resources::SetRoot(std::string dir) {
  Res().root = std::move(dir);
  // Cached assets came from the old folder and would otherwise hide files of the same name in the
  // new one.
  Res().loaded.clear();
}
const std::string& Resources::root() { return Res().root; }

void Resources::Clear() {
  Res().registered.clear();
  Res().loaded.clear();
}
static const bool kResourcesResetRegistered =
    ProcessState::OnReset("resources", ProcessState::Layer::Engine, &Resources::Clear);

}  // namespace OvyraEngine
