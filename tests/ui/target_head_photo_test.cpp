// The target head panel's player photo: asked of the photo service only while the panel
// shows a player, shown whole and centred when it comes, and a photo still awaited by the
// panel withdrawn when another is asked for or the panel goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "platform/PhotoControl.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "ui/TargetHead.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

std::string Png(uint32_t w, uint32_t h) { return test_support::PngBytes(w, h); }

// Each test gets a fresh engine, a hand-built panel with a head image, and three PNG files in a
// temporary data folder. The files are squares of different sizes, 4 for 777_1, 3 for 888_1 and 9
// for 999_1, so the width of the sprite's texture tells which photo was shown.
class TargetPhoto : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    // Kept so that TearDown can put the application's own facts back; they outlive the test, while
    // the temporary folder does not.
    saved = Application::Facts();
    ApplicationFacts f = saved;
    f.persistentDataPath = dir.string();
    Application::SetFacts(f);
    // Cached photos: no server is needed.
    for (auto [name, size] : {std::pair{"777_1", 4u}, {"888_1", 3u}, {"999_1", 9u}})
      std::ofstream(dir / (std::string(name) + ".png"), std::ios::binary) << Png(size, size);
    panel = GameObject::Create("oTargetHeadPane");
    panel->AddComponent<RectTransform>();
    Ref<GameObject> grp = GameObject::Create("oldGrp");
    grp->transform()->SetParent(panel->transform(), false);
    Ref<GameObject> head = GameObject::Create("oImgHead");
    head->transform()->SetParent(grp->transform(), false);
    icon = head->AddComponent<Image>();
    // A scale other than 1 lets a test notice if showing a photo resets it.
    head->transform()->SetLocalScale(Vector3(0.9f, 0.9f, 1));
    th = MakeRef<TargetHead>();
    th->Init(panel.Get());
    // The panel must show a player with a nonzero id before a photo is requested; otherwise
    // UpdateTargetHeadIcon leaves fileName empty.
    th->SetTargetInfo(42, ActorType::ePlayer, "Rival", 30, "", "", 2, false, 0);
  }
  void TearDown() override {
    th->Dispose();
    Engine::Reset();
    Application::SetFacts(saved);
  }
  // fileName holds the key of the awaited photo, such as "777_1", and is empty once nothing is
  // awaited, so this runs frames until then. It does not tell whether a sprite was set, which
  // callers check themselves.
  bool Arrived() {
    return OvyraTest::FrameUntil([&] { return th->fileName.empty(); });
  }
  int IconSize() const { return icon->sprite && icon->sprite->texture() ? icon->sprite->texture()->width() : 0; }

  OvyraTest::TempDir dir{"target_photo"};
  ApplicationFacts saved;
  Ref<GameObject> panel;
  Ref<Image> icon;
  Ref<TargetHead> th;
};

TEST_F(TargetPhoto, APlayersPhotoComesFromTheFileThenFromMemory) {
  th->UpdateTargetHeadIcon("777", 1);
  EXPECT_EQ(th->fileName, "777_1");
  EXPECT_FALSE(icon->sprite);
  ASSERT_TRUE(Arrived());
  ASSERT_TRUE(icon->sprite);
  EXPECT_EQ(icon->sprite->rect(), Rect(0, 0, 4, 4));
  EXPECT_EQ(icon->sprite->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(icon->transform()->localScale(), Vector3(0.9f, 0.9f, 1));  // the scale stays
  // Asked again: from memory, at once.
  icon->sprite.Reset();
  // No frame runs between this request and the checks, so only a photo delivered within the call
  // itself can pass.
  th->UpdateTargetHeadIcon("777", 1);
  EXPECT_EQ(th->fileName, "");
  EXPECT_EQ(IconSize(), 4);
}

TEST_F(TargetPhoto, TheLaterRequestWinsAndAGonePanelIsNotCalled) {
  th->UpdateTargetHeadIcon("888", 1);
  th->UpdateTargetHeadIcon("999", 1);
  EXPECT_FALSE(PhotoControl::Instance()->CheckIsDownLoading("888_1"));
  ASSERT_TRUE(Arrived());
  // Further frames give the replaced 888 request time to deliver; a late arrival would turn the
  // width from 9 to 3.
  for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(IconSize(), 9);
  // Disposed while its photo is awaited: the photo finds no panel.
  icon->sprite.Reset();
  PhotoControl::Instance()->DelPlayerPic("777", 1);
  // Written again after the delete, so the request below has a file to load and is still pending
  // when the panel is disposed.
  std::ofstream(dir / "777_1.png", std::ios::binary) << Png(4, 4);
  th->UpdateTargetHeadIcon("777", 1);
  th->Dispose();
  EXPECT_FALSE(PhotoControl::Instance()->CheckIsDownLoading("777_1"));
  for (int i = 0; i < 5; ++i) Engine::Frame(0.02f);
  EXPECT_FALSE(icon->sprite);
}

TEST_F(TargetPhoto, OnlyAShownPlayerAsksForAPhoto) {
  struct Case {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"a monster", [&] { th->SetTargetInfo(43, ActorType::eMonster, "Wolf", 3, "", "", 0, true, 7); }},
      {"no global id", [&] { th->SetTargetInfo(0, ActorType::ePlayer, "Rival", 30, "", "", 2, false, 0); }},
      {"the panel closed", [&] {
         // Shows a player again first, because the case before left id 0, which alone would stop
         // the request.
         th->SetTargetInfo(42, ActorType::ePlayer, "Rival", 30, "", "", 2, false, 0);
         th->ClearTargetInfoEx(false);
       }},
  };
  for (const Case& c : cases) {
    c.set();
    th->UpdateTargetHeadIcon("777", 1);
    EXPECT_EQ(th->fileName, "") << c.what;
    EXPECT_FALSE(PhotoControl::Instance()->CheckIsDownLoading("777_1")) << c.what;
  }
  for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
  EXPECT_FALSE(icon->sprite);
}

}  // namespace
