/*
 * Finds the two duel bars under one HUD element and writes health into them as a fill and a text.
 * Init stores the element and the opponent's id and looks the parts up once; the setters then go
 * through SetBar, which leaves a bar alone when its slider was not found.
 */
#include "control/ArenaTopHead.h"

#include <fmt/format.h>

#include "framework/Util.h"
#include "control/ActorControllerValues.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ArenaTopHead, Object, "", kGameModule, kTypeNone)

void ArenaTopHead::Init(GameObject* go, uint32_t nDstGlobalId) {
  _oArenaTopHead = Ref<GameObject>(go);
  _nDstGlobalId = nDstGlobalId;
  InitUI();
}

namespace {
void BindBar(GameObject* root, const char* slider, const char* text, Ref<Slider>& s, Ref<Text>& t) {
  s = Util::Get<Slider>(root, slider);
  t = Util::Get<Text>(root, text);
  if (Alive(s)) {
    s->minValue = 0;
    s->SetValue(1);
    s->interactable = false;
  }
  if (Alive(t)) t->text = "100/100";
}
}  // namespace

void ArenaTopHead::InitUI() {
  GameObject* root = _oArenaTopHead.Get();
  if (!Alive(root)) return;
  oGrpSrc = Ref<GameObject>(Util::Child(root, "oGrpSrc"));
  oGrpDst = Ref<GameObject>(Util::Child(root, "oGrpDst"));
  BindBar(root, "oGrpSrc/oGrpSrcHp/oSliderSrc", "oGrpSrc/oGrpSrcHp/oTxtSrcHp", _oSliderSrc, _oTxtSrcHp);
  BindBar(root, "oGrpDst/oGrpDstHp/oSliderDst", "oGrpDst/oGrpDstHp/oTxtDstHp", _oSliderDst, _oTxtDstHp);
}

void ArenaTopHead::SetBar(Slider* slider, Text* text, int64_t cur, int64_t max) {
  if (!Alive(slider)) return;
  // Single precision as the bar: 0.03 shows as 3.
  float v = HudValues::HpFill(cur, max);
  // The fill and the text come from the same value, cut to a whole number: 2 of 3 shows 66/100, 1
  // of 200 shows 3/100.
  slider->SetValue(v);
  if (Alive(text)) text->text = fmt::format("{}/100", HudValues::SaturatingInt32(v * 100.0f));
}

void ArenaTopHead::Dispose() {
  _oArenaTopHead.Reset();
  _nDstGlobalId = 0;
}

}  // namespace OvyraExtend
