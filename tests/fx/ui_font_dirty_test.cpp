// Texts regenerate once per frame in which a font's glyph texture was rebuilt, and only the
// active ones; a request for characters already in the texture rebuilds nothing.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"
#include "fx/UIFontDirty.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

TEST(UIFontDirtyTest, ActiveTextsRegenerateOncePerRebuiltFrame) {
  Engine::Reset();
  Ref<GameObject> host = GameObject::Create("fonts");
  Ref<UIFontDirty> dirty = host->AddComponent<UIFontDirty>();
  Ref<Font> font = MakeRef<Font>("body");
  Ref<Text> shown = GameObject::Create("shown")->AddComponent<Text>();
  Ref<Text> hidden = GameObject::Create("hidden")->AddComponent<Text>();
  hidden->gameObject()->SetActive(false);
  Engine::Frame(0.1f);

  font->RequestCharactersInTexture("ab");
  font->RequestCharactersInTexture("cd");
  EXPECT_TRUE(dirty->isDirty);
  Engine::Frame(0.1f);
  EXPECT_FALSE(dirty->isDirty);
  EXPECT_EQ(shown->fontTextureChanges(), 1) << "two rebuilds in one frame regenerate once";
  EXPECT_EQ(hidden->fontTextureChanges(), 0);

  font->RequestCharactersInTexture("abc");  // nothing new: no rebuild
  Engine::Frame(0.1f);
  EXPECT_EQ(shown->fontTextureChanges(), 1);

  Ref<Text> later = GameObject::Create("later")->AddComponent<Text>();
  EngineObject::DestroyImmediate(shown->gameObject());
  font->RequestCharactersInTexture("e");
  Engine::Frame(0.1f);
  EXPECT_EQ(later->fontTextureChanges(), 1);
  EXPECT_EQ(shown->fontTextureChanges(), 1) << "a destroyed text is not told";

  EngineObject::DestroyImmediate(host.Get());
  font->RequestCharactersInTexture("f");
  Engine::Frame(0.1f);
  EXPECT_EQ(later->fontTextureChanges(), 1) << "no listener is left once the component is gone";
  Engine::Reset();
}

}  // namespace
