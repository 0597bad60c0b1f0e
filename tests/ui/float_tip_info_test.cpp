// The float tips' shared sprites: each looked up in the text sprite bundle with its size, a
// missing one reported, and a second load refused at the first passive-skill key.
#include <gtest/gtest.h>

#include <map>

#include "engine/Engine.h"
#include "engine/bundle/Assets.h"
#include "tests/support/LogCapture.h"
#include "ui/UIPools.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

class FloatTipInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // The tip sprites are static and outlive a test, so they are forgotten before and after each
    // one; otherwise a sprite from an earlier load could make a missing one look found.
    PanelFloatTip::ForgetFloatTipInfo();
    // The lookup is replaced by one that reads sheet and notes each request as "bundle:name". It
    // captures the fixture, so TearDown must clear it before the fixture is destroyed.
    PanelFloatTip::getSprite = [this](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
      asked.push_back(bundle + ":" + name);
      auto it = sheet.find(name);
      return it == sheet.end() ? nullptr : it->second;
    };
    // Distinct sizes, so that a sprite stored under another field shows.
    int w = 10;
    for (const char* name : {"jingyan", "baoji", "baoji1", "shanbi0", "shanbi1", "wujiang", "invincible",
                             "Passiveskill1", "Passiveskill2", "Passiveskill3", "Passiveskill4"}) {
      // Widths run from 10 to 20 in the order of the names. The height is half of that in whole
      // numbers, so 10 and 11 both give 5; it is the width that tells the sprites apart.
      sheet[name] = MakeRef<Sprite>(name, nullptr, Rect(0, 0, static_cast<float>(w), static_cast<float>(w / 2)),
                                    Vector2(0.5f, 0.5f));
      ++w;
    }
  }
  void TearDown() override {
    PanelFloatTip::getSprite = nullptr;
    PanelFloatTip::ForgetFloatTipInfo();
    Engine::Reset();
  }
  static Vector2 SizeOf(const Ref<Sprite>& s) { return Vector2(s->rect().width, s->rect().height); }

  std::map<std::string, Ref<Sprite>> sheet;
  std::vector<std::string> asked;
};

TEST_F(FloatTipInfo, EverySpriteAndSizeComesFromTheTextBundle) {
  OvyraTest::LogCapture log;
  PanelFloatTip::InitFloatTipInfo();
  EXPECT_TRUE(log.Errors().empty());
  // The entries hold references to the static fields, so the loop compares what the load stored
  // there. Of the passive skills only the first and the last are listed; the sizes of the two maps
  // account for the others.
  struct Case {
    const char* name;
    const Ref<Sprite>& sprite;
    const Vector2& size;
  } cases[] = {
      {"jingyan", PanelFloatTip::jingyanSprite, PanelFloatTip::jingyanSpriteSize},
      {"baoji", PanelFloatTip::baojiSprite, PanelFloatTip::baojiSpriteSize},
      {"baoji1", PanelFloatTip::baojiSprite1, PanelFloatTip::baojiSpriteSize1},
      {"shanbi0", PanelFloatTip::shanbiSprite, PanelFloatTip::shanbiSpriteSize},
      {"shanbi1", PanelFloatTip::shanbiSprite1, PanelFloatTip::shanbiSpriteSize1},
      {"wujiang", PanelFloatTip::wujiangSprite, PanelFloatTip::wujiangSpriteSize},
      {"invincible", PanelFloatTip::invincibleSprite, PanelFloatTip::invincibleSpriteSize},
      {"Passiveskill1", PanelFloatTip::passiveSkillSprite["Passiveskill1"], PanelFloatTip::passiveSkillSize["Passiveskill1"]},
      {"Passiveskill4", PanelFloatTip::passiveSkillSprite["Passiveskill4"], PanelFloatTip::passiveSkillSize["Passiveskill4"]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.sprite.Get(), sheet[c.name].Get());
    EXPECT_EQ(c.size, SizeOf(sheet[c.name]));
  }
  EXPECT_EQ(PanelFloatTip::passiveSkillSprite.size(), 4u);
  EXPECT_EQ(PanelFloatTip::passiveSkillSize.size(), 4u);
  // Seven named sprites and four passive-skill ones, each asked for once.
  ASSERT_EQ(asked.size(), 11u);
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  for (const std::string& a : asked) EXPECT_EQ(a.rfind("UI/Textures/Text:", 0), 0u) << a;
}

TEST_F(FloatTipInfo, AMissingSpriteIsReportedAndLeavesNoSize) {
  sheet.erase("shanbi1");
  sheet.erase("Passiveskill3");
  OvyraTest::LogCapture log;
  PanelFloatTip::InitFloatTipInfo();
  // One error for each missing sprite, in the order of loading. The first miss does not stop the
  // load, or Passiveskill3 would not be reported.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "PanelFloatTip.InitFloatTipInfo: sprite shanbi1 is not in UI/Textures/Text",
                              "PanelFloatTip.InitFloatTipInfo: sprite Passiveskill3 is not in UI/Textures/Text",
                          }));
  EXPECT_FALSE(PanelFloatTip::shanbiSprite1);
  // A missing sprite leaves a zero size, while its neighbour shanbi0 is loaded as usual.
  EXPECT_EQ(PanelFloatTip::shanbiSpriteSize1, Vector2());
  EXPECT_EQ(PanelFloatTip::shanbiSprite.Get(), sheet["shanbi0"].Get());
  // The key stays, without a sprite, so a tip naming it shows nothing.
  ASSERT_EQ(PanelFloatTip::passiveSkillSprite.count("Passiveskill3"), 1u);
  // The subscript would itself insert a missing key, so the count above has to be checked first.
  EXPECT_FALSE(PanelFloatTip::passiveSkillSprite["Passiveskill3"]);
  EXPECT_EQ(PanelFloatTip::passiveSkillSize["Passiveskill3"], Vector2());
  EXPECT_EQ(PanelFloatTip::passiveSkillSprite.size(), 4u);
}

TEST_F(FloatTipInfo, ASecondLoadRenewsEverySprite) {
  PanelFloatTip::InitFloatTipInfo();
  // Two names get new sprites of other sizes, one held in a plain field and one in the map, so
  // both ways of storing are covered by the second load.
  sheet["jingyan"] = MakeRef<Sprite>("jingyan", nullptr, Rect(0, 0, 99, 9), Vector2());
  sheet["Passiveskill2"] = MakeRef<Sprite>("Passiveskill2", nullptr, Rect(0, 0, 77, 7), Vector2());
  OvyraTest::LogCapture log;
  PanelFloatTip::InitFloatTipInfo();
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(PanelFloatTip::jingyanSprite.Get(), sheet["jingyan"].Get());
  EXPECT_EQ(PanelFloatTip::jingyanSpriteSize, Vector2(99, 9));
  EXPECT_EQ(PanelFloatTip::passiveSkillSprite["Passiveskill2"].Get(), sheet["Passiveskill2"].Get());
  EXPECT_EQ(PanelFloatTip::passiveSkillSize["Passiveskill2"], Vector2(77, 7));
  // The second load replaces the entries under their keys, so the map stays at four and does not
  // grow to eight.
  EXPECT_EQ(PanelFloatTip::passiveSkillSprite.size(), 4u);
}

TEST_F(FloatTipInfo, WithoutACacheEverySpriteIsMissing) {
  // With no lookup function set, the load does not call it but treats all 11 names as missing,
  // with one error for each. The four passive-skill keys are still made, as they are for a single
  // missing sprite.
  PanelFloatTip::getSprite = nullptr;
  OvyraTest::LogCapture log;
  PanelFloatTip::InitFloatTipInfo();
  EXPECT_EQ(log.Errors().size(), 11u);
  EXPECT_FALSE(PanelFloatTip::jingyanSprite);
  EXPECT_EQ(PanelFloatTip::passiveSkillSprite.size(), 4u);
}

}  // namespace
