// Float tips and talk bubbles with what server messages can carry: any kind, number, digit
// style, direction, position and update time, and any bubble text. No tip writes a NaN
// position, and every tip is back in its pool once its time is over.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/MonsterData.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "framework/DataManager.h"
#include "fuzz/support/InputReader.h"
#include "ui/NumText.h"
#include "ui/PanelFloatTip.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Made once by Setup and reused by every later input, so bubble state on it can carry over from
// one run to the next.
CustomActor* g_actor;

void Setup() {
  Debug::SetEcho(false);
  Ref<GameObject> main = GameObject::Create("Main Camera");
  main->SetTag("MainCamera");
  main->transform()->SetPosition(Vector3(0, 1, -10));
  main->AddComponent<Camera>();
  Ref<GameObject> ui = GameObject::Create("UICamera");
  ui->AddComponent<Camera>()->orthographic = true;
  // Static references hold both camera objects after Setup's locals go out of scope.
  static Ref<GameObject> keep[] = {main, ui};
  (void)keep;
  // Any sprite name gets a 10 by 16 sprite with no texture, so digit and icon lookups need no
  // asset files.
  NumText::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 10, 16), Vector2());
  };
  // Takes the hook assigned just above, so it has to come after that assignment.
  PanelFloatTip::getSprite = NumText::getSprite;
  PanelFloatTip::InitFloatTipInfo();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
  // Static because DataManager keeps a pointer to it after Setup returns.
  static MonsterDataProvider monsterRows;
  MonsterInfo plain;
  plain.Id = 1;
  plain.ModelId = 0;
  monsterRows.AddMonsterInfo(plain);
  DataManager::monsterDataProvider = &monsterRows;
  g_actor = ActorMgr::CreateActor(ActorType::eMonster, 0, 1, 1, 0, 0, 0);
  if (!g_actor) std::abort();
}

float Finite(float v) { return std::isfinite(v) ? v : 0; }

// A tip without a game object has no position to check and passes.
void CheckPlaced(PanelFloatTip& tip) {
  if (GameObject* go = tip.gameObject()) {
    Vector3 p = go->transform()->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  fuzz_support::InputReader in{data, size};
  // The pools outlive a single input, so the final check compares against this count instead of
  // zero.
  const int32_t idleBefore = PanelFloatTipPool::noIcon().pool.Count() + PanelFloatTipPool::withIcon().pool.Count();
  int shown = 0;
  // A round that starts with too few bytes still runs whole, its missing values read as zero.
  for (int round = 0; round < 4 && in.More(); ++round) {
    const auto type = static_cast<FloatTipType>(in.Take<int32_t>());
    const int64_t number = in.Take<int64_t>();
    const auto style = static_cast<NumTextType>(in.Take<int32_t>());
    const Vector3 at(in.Take<float>(), in.Take<float>(), in.Take<float>());
    const Vector3 dir(in.Take<float>(), in.Take<float>(), in.Take<float>());
    const uint8_t flags = in.Byte();
    // With bit 0 set the last two arguments are left out and no float is read; otherwise four more
    // input bytes are used, which shifts everything read after them.
    Ref<PanelFloatTip> tip = (flags & 1) ? PanelFloatTip::Show(type, at, dir, number, style)
                                         : PanelFloatTip::Show(type, at, dir, number, style, (flags & 2) != 0,
                                                               Finite(in.Take<float>()));
    if (!tip) std::abort();
    ++shown;
    CheckPlaced(*tip);
    tip->SetOffset(in.Take<float>(), in.Take<float>());
    // The steps are raw floats, so NaN, negative and infinite times all reach onUpdate.
    for (int k = 0; k < 3; ++k) {
      tip->onUpdate(in.Take<float>());
      CheckPlaced(*tip);
    }
  }
  // A bubble with whatever text is left.
  std::string text(reinterpret_cast<const char*>(in.p), in.n);
  g_actor->Say(text, 1, 0, 1, 7);
  // Far past every end time: all tips end and go back.
  CameraRelatedMgr::Instance().onUpdate(1e30f);
  if (CameraRelatedMgr::Instance().LiveCount() != 0) std::abort();
  const int32_t idleAfter = PanelFloatTipPool::noIcon().pool.Count() + PanelFloatTipPool::withIcon().pool.Count();
  // A reused tip leaves the total as it was and a new one raises it by one. With 5 idle before and
  // 3 shown, 2 of them reused, the total ends at 6, inside 5 to 8.
  if (idleAfter < idleBefore || idleAfter > idleBefore + shown) std::abort();
  return 0;
}
