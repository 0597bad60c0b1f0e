// The script-facing rendering and quality functions reach their managers.
#include <gtest/gtest.h>

#include "script_api/Export2Lua.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

// Checks that the Export2Lua functions for rendering and quality pass their calls on to the
// managers, and what they answer while there are none. The first test runs on the bare
// RenderFixture; the second calls AddManagers, sets state on one side and reads it back on the
// other.
class ExportRender : public RenderFixture {};

TEST_F(ExportRender, WithoutManagersEachAnswersItsDefault) {
  EXPECT_EQ(Export2Lua::GetGrayMaterial(), nullptr);
  EXPECT_EQ(Export2Lua::GetSceneBrightness(), Color::white());
  EXPECT_EQ(Export2Lua::GetQualityLevel(), 0);
  EXPECT_EQ(Export2Lua::GetSettingQuality(), 0);
  EXPECT_EQ(Export2Lua::GetSettingQualityRuleValue(), "");
  // The setters have no result to compare; the test only needs them to return without a manager.
  Export2Lua::SetSceneBrightness(Color::red(), true);
  Export2Lua::SetSceneShadowCamera(false);
  Export2Lua::SetResolutionWidth(640);
}

TEST_F(ExportRender, EachReachesItsManager) {
  ShaderManager::loadObjects = nullptr;
  Shader::AddKnown("Ombervale/UIImageGray");
  Shader::AddKnown("Ombervale/CharacterShadowCast");
  AddManagers();
  quality->Setup();
  quality->set_level(QualityLevels::High);
  PlayerPrefs::SetString("QualityRule", "m_1_2_r_b_h_High");
  EXPECT_EQ(Export2Lua::GetGrayMaterial(), shaders->GetMaterialUIGray());
  Export2Lua::SetSceneBrightness(Color::red(), true);
  EXPECT_EQ(Export2Lua::GetSceneBrightness(), Color::red());
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color::red());
  // Level High reads back as the number 3 through both getters.
  EXPECT_EQ(Export2Lua::GetQualityLevel(), 3);
  EXPECT_EQ(Export2Lua::GetSettingQuality(), 3);
  EXPECT_EQ(Export2Lua::GetSettingQualityRuleValue(), "m_1_2_r_b_h_High");
  Export2Lua::SetResolutionWidth(960);
  EXPECT_EQ(Screen::width(), 960);
  Ref<GameObject> holder = GameObject::Create("Shadow Camera");
  // The switch turns the whole GameObject that carries the ShadowCamera on and off, which is why
  // activeSelf of the holder is read.
  holder->AddComponent<ShadowCamera>();
  ASSERT_TRUE(holder->activeSelf());
  Export2Lua::SetSceneShadowCamera(false);
  EXPECT_FALSE(holder->activeSelf());
  Export2Lua::SetSceneShadowCamera(true);
  EXPECT_TRUE(holder->activeSelf());
}

}  // namespace
