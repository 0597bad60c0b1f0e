// Fixtures of the engine classes' case tables: UI objects made natively, whose handles carry
// their own engine class.
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/core/ProcessState.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "tests/bindings/CaseFixtures.h"

namespace EngineCaseFixtures {

OvyraEngine::Ref<OvyraEngine::Image> image;
const bool kImageReset = OvyraEngine::ProcessState::OnReset("engine case image", OvyraEngine::ProcessState::Layer::World,
                                                            [] { image.Reset(); });

// The image's colour alpha, which scripts do not read.
int ImageAlpha(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushnumber(L, image ? image->color.a : -1);
  return 2;
}

}  // namespace EngineCaseFixtures

// ui.image: a UI image on "picture"; ui.mask: a UI mask on "masked" (with its image);
// ui.shadow: a shadow effect on "shaded". Each is pushed as what native code hands scripts.
// ui.alpha(): the image's colour alpha.
OVYRA_CASE_FIXTURE("engineUi") {
  using namespace OvyraEngine;
  lua_State* L = s.L;
  Ref<GameObject> picture = GameObject::Create("picture");
  picture->AddComponent<RectTransform>();
  Ref<Image> image = picture->AddComponent<Image>();
  EngineCaseFixtures::image = image;
  Ref<GameObject> masked = GameObject::Create("masked");
  masked->AddComponent<RectTransform>();
  masked->AddComponent<Image>();
  Ref<Mask> mask = masked->AddComponent<Mask>();
  Ref<GameObject> shaded = GameObject::Create("shaded");
  shaded->AddComponent<RectTransform>();
  shaded->AddComponent<Image>();
  Ref<Shadow> shadow = shaded->AddComponent<Shadow>();
  lua_newtable(L);
  lua_setglobal(L, "ui");
  lua_getglobal(L, "ui");
  Korvalith::KorvalithObject::pushValue(L, image.Get());
  lua_setfield(L, -2, "image");
  Korvalith::KorvalithObject::pushValue(L, mask.Get());
  lua_setfield(L, -2, "mask");
  Korvalith::KorvalithObject::pushValue(L, shadow.Get());
  lua_setfield(L, -2, "shadow");
  Korvalith::KorvalithState::pushcsfunction(L, &EngineCaseFixtures::ImageAlpha);
  lua_setfield(L, -2, "alpha");
  lua_pop(L, 1);
}
