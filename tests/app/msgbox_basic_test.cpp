// The fallback message box: parts filled from the built-in template or the plain layout,
// each button's action at most once, the waiting routine, discarding.
#include <gtest/gtest.h>

#include <vector>

#include "ui/MsgBox.h"
#include "framework/Util.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/bundle/Template.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

class Host final : public ScriptBehaviour {};

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    canvas = GameObject::Create("Canvas");
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  Ref<GameObject> canvas;
};

constexpr const char* kTemplateJson = R"({"name": "MsgBox", "children": [
  {"name": "Panel", "children": [
    {"name": "Title", "components": [{"type": "Text"}]},
    {"name": "Context", "components": [{"type": "Text"}]},
    {"name": "OK", "components": [{"type": "Button"}], "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Cancel", "components": [{"type": "Button"}], "children": [{"name": "Text", "components": [{"type": "Text"}]}]}
  ]}]})";

std::string TextAt(GameObject* root, const char* path) {
  GameObject* g = Util::Child(root, path);
  return g && g->GetComponent<Text>() ? g->GetComponent<Text>()->text : "<none>";
}

// The same box whether the build ships the template (as a template or as its JSON text) or not.
TEST_F(MsgBoxTest, FillsThePartsUnderTheCanvasWithOrWithoutTheTemplate) {
  enum Source { kNone, kTemplate, kJsonText };
  for (Source src : {kNone, kTemplate, kJsonText}) {
    SCOPED_TRACE(src);
    Resources::Clear();
    if (src == kTemplate) Resources::Register("MsgBox", Template::Parse("MsgBox", kTemplateJson));
    if (src == kJsonText) Resources::Register("MsgBox", MakeRef<TextAsset>("MsgBox", kTemplateJson));
    Ref<MsgBox> box = MakeRef<MsgBox>();
    box->Setup("T", "body", "ok", "no", nullptr, nullptr);
    GameObject* go = box->gameObject();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "MsgBox");
    EXPECT_EQ(go->transform()->parent(), canvas->transform());
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(TextAt(go, "Panel/Title"), "T");
    EXPECT_EQ(TextAt(go, "Panel/Context"), "body");
    EXPECT_EQ(TextAt(go, "Panel/OK/Text"), "ok");
    EXPECT_EQ(TextAt(go, "Panel/Cancel/Text"), "no");
    EXPECT_TRUE(box->okButton() && box->cancelButton());
    box->Discard();
    Engine::Frame(0.016f);
    EXPECT_FALSE(GameObject::Find("MsgBox"));
  }
}

TEST_F(MsgBoxTest, EachActionRunsAtMostOnceAndTheRoutineEndsOnTheClick) {
  int ok = 0, cancel = 0;
  Ref<MsgBox> box = MakeRef<MsgBox>();
  box->Setup("T", "x", "ok", "no", [&] { ++ok; }, [&] { ++cancel; });
  auto host = GameObject::Create("host")->AddComponent<Host>();
  Ref<Coroutine> wait = host->StartCoroutine(box->Update());
  for (int i = 0; i < 3; ++i) Engine::Frame(0.016f);
  EXPECT_FALSE(wait->IsDone());
  box->okButton()->Click();
  box->okButton()->Click();
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(box->clicked());
  Engine::Frame(0.016f);
  EXPECT_TRUE(wait->IsDone());
  box->cancelButton()->Click();
  EXPECT_EQ(cancel, 1);
}

TEST_F(MsgBoxTest, ActionsRunBeforeTheClickCountsAndAWaitAfterTheClickEndsAtOnce) {
  Ref<MsgBox> box = MakeRef<MsgBox>();
  std::vector<bool> seen;
  int ok = 0;
  box->Setup("T", "x", "ok", "no", [&] {
    ++ok;
    seen.push_back(box->clicked());
    box->okButton()->Click();  // a click from inside the action runs nothing more
  }, nullptr);
  box->okButton()->Click();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(box->clicked());
  auto host = GameObject::Create("host")->AddComponent<Host>();
  Ref<Coroutine> wait = host->StartCoroutine(box->Update());
  EXPECT_TRUE(wait->IsDone());
}

TEST_F(MsgBoxTest, DiscardTwiceAndClicksAfterTheBoxIsGoneAreHarmless) {
  int ok = 0;
  Ref<MsgBox> box = MakeRef<MsgBox>();
  box->Setup("T", "x", "ok", "no", [&] { ++ok; }, nullptr);
  Ref<Button> button(box->okButton());
  box.Reset();  // the listeners keep no pointer to the dropped box
  button->Click();
  EXPECT_EQ(ok, 1);
  Ref<MsgBox> other = MakeRef<MsgBox>();
  other->Discard();
  other->Setup("T", "x", "ok", "no", nullptr, nullptr);
  Ref<GameObject> second(other->gameObject());
  other->Discard();
  other->Discard();
  Engine::Frame(0.016f);
  EXPECT_FALSE(Alive(second));
  EXPECT_EQ(canvas->transform()->childCount(), 1);  // the dropped, undiscarded box stays up
}

}  // namespace
