// Sound names and types from arbitrary bytes through the path table and the sound manager:
// no crash, and no path that leaves the sound folders. The first byte is the type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "fx/SoundManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {
// Borrowed pointer: the static Ref in Setup keeps the component alive for the whole run.
SoundManager* g_mgr = nullptr;
// Written by the loadClip stub and cleared before PlaySound, so a non-empty value means the
// current input reached the loader.
std::string g_lastPath;

void Setup() {
  Debug::SetEcho(false);
  Engine::Reset();
  static Ref<GameObject> host = GameObject::Create("SoundManager");
  static Ref<SoundManager> mgr = host->AddComponent<SoundManager>();
  mgr->loadClip = [](const std::string& path, bool, bool, const std::string&,
                     std::function<bool(Ref<AudioClip>)> done) {
    g_lastPath = path;
    // The path length decides the outcome, so both branches run and repeat exactly for a given
    // input: 12 characters answer null, 13 answer a half-second clip.
    done(path.size() % 3 ? Ref<AudioClip>(new AudioClip(path, 0.5f, 22050, 1)) : nullptr);
  };
  mgr->releaseClip = [](const std::string&) {};
  g_mgr = mgr.Get();
}

bool Inside(const std::string& path) {
  static const char* roots[] = {"Sound/Scene/", "sound/scene/", "sound/ui/", "sound/skill/",
                                "sound/npc/",   "sound/plot/",  "sound/other/", "sound/mon/"};
  bool rooted = false;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  for (const char* r : roots) rooted = rooted || path.rfind(r, 0) == 0;
  return rooted && path.find("..") == std::string::npos && path.find('\\') == std::string::npos &&
         path.find('\0') == std::string::npos && path.find("//") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  // The signed cast lets negative types through as well: 0xFF becomes -1, and 0x80 becomes -128 %
  // 10 = -8.
  auto type = static_cast<SoundType>(static_cast<int8_t>(data[0]) % 10);
  std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
  bool isAb = false;
  if (auto path = SoundManager::GetSoundName(type, name, isAb); path && !Inside(*path)) std::abort();
  g_lastPath.clear();
  // Bits of the type byte double as flags. 0x80 is also the sign bit, so a negative type is played
  // with that flag set.
  Ref<AudioSession> s = g_mgr->PlaySound(type, name, data[0] & 0x80, nullptr, Vector3(), 0, data[0] & 0x40, false,
                                         SoundFuncType::eCommon);
  if (!g_lastPath.empty() && !Inside(g_lastPath)) std::abort();
  g_mgr->UpdateNow();
  if (s) g_mgr->StopSoundById(s->Id);
  return 0;
}
