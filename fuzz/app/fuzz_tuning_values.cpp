// The global table's tuning rows as the start-up applies them: the table's text from the
// input (half the inputs as rows of the known keys with values from the input), read into
// the global provider, then applied. Whatever the values, the network budgets end at 0 or
// more and the rest is taken without a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "actors/ActorMgr.h"
#include "app/GameManager.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "interop/CSVDocument.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

const char* const kKeys[] = {"nMaxProcessNet",      "nMaxActorCount",        "nMaxPacketCount",
                             "nLoadSoundExpireTime", "nMaxReadyModelTick",    "nAutoFightMaxDis",
                             "nPacketInvalidDistance", "nAndroidMaxEffectCount", "nMidProcessor"};
const char* const kHeader =
    "Name:String,IntegerValue:Integer32,DoubleValue:Float,StringValue:String,BooleanValue:Boolean,#Comment:String\n";

GameManager* TheGameManager() {
  static Ref<GameManager> gm = [] {
    Debug::SetEcho(false);
    Ref<GameObject> go = GameObject::Create("GameManager");
    EngineObject::DontDestroyOnLoad(go.Get());
    return go->AddComponent<GameManager>();
  }();
  return gm.Get();
}

// One row of a known key: the integer and the real from the input, as the table's text.
std::string Row(const uint8_t*& p, const uint8_t* end) {
  auto take = [&](void* out, size_t n) {
    const size_t k = static_cast<size_t>(end - p) < n ? static_cast<size_t>(end - p) : n;
    std::memset(out, 0, n);
    std::memcpy(out, p, k);
    p += k;
  };
  uint8_t pick = 0;
  int32_t i = 0;
  float f = 0;
  take(&pick, 1);
  take(&i, sizeof i);
  take(&f, sizeof f);
  std::string row = kKeys[pick % (sizeof kKeys / sizeof kKeys[0])];
  row += "," + ((pick & 0x80) ? std::string() : std::to_string(i)) + "," + ((pick & 0x40) ? std::to_string(f) : "");
  return row + ",,,\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameManager* gm = TheGameManager();
  if (size == 0) return 0;
  std::string text = kHeader;
  if (data[0] & 1) {
    for (const uint8_t *p = data + 1, *end = data + size; p < end;) text += Row(p, end);
  } else {
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  auto doc = MakeRef<CSVDocument>();
  if (!doc->LoadFromString(text, true)) return 0;
  DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
  try {
    for (auto& r : ReadCSVRows<GlobalInfo>(doc)) DataManager::globalDataProvider->dicGlobalInfo.try_emplace(r.Name, r);
  } catch (const std::exception&) {
    return 0;  // a cell that does not convert fails the table's load
  }
  NetworkManager::MaxProcessTime = NetworkManager::MaxActorCount = NetworkManager::MaxPacketCount = 0;
  gm->ApplyTuningValues();
  if (NetworkManager::MaxProcessTime < 0 || NetworkManager::MaxActorCount < 0 || NetworkManager::MaxPacketCount < 0)
    __builtin_trap();
  DataManager::globalDataProvider.reset();
  return 0;
}
