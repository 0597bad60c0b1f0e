#include "fx/UIFontDirty.h"

#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UIFontDirty, ScriptBehaviour, "", kGameModule, kTypeNone)

void UIFontDirty::Awake() {
  listener_ = Font::textureRebuilt().Add([this](Font*) { isDirty = true; });
}

void UIFontDirty::LateUpdate() {
  if (!isDirty) return;
  isDirty = false;
  // A copy: a text told of the change may make or destroy texts.
  std::vector<Ref<Text>> texts;
  for (Text* t : Text::All()) texts.emplace_back(t);
  for (const Ref<Text>& t : texts)
    if (t->IsAlive() && t->isActiveAndEnabled()) t->FontTextureChanged();
}

void UIFontDirty::OnDestroy() {
  if (listener_ != 0) Font::textureRebuilt().Remove(listener_);
  listener_ = 0;
}

}  // namespace OvyraExtend
