// A head title's icons come from the package's files through the resource manager that its
// first load takes: the title icon places itself and the name line by the texture's width,
// and the other icon shows on top once it has arrived.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/bundle/Template.h"
#include "engine/ui/UIControls.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "tests/resources/bundle_fixture.h"
#include "tests/support/SourceTree.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"

namespace head_title_icons_test {

using namespace bundle_fixture;
using namespace OvyraExtend;
using namespace OvyraEngine;

// Adds what a head title needs on top of the package files: its template, parsed from the bundle
// source and handed out through the pool's prefab hook, and a canvas with a BackLayer. A test
// calls Start with its files first, then Title, then steps frames until an icon arrives.
class HeadTitleIcons : public ResourceManagerFixture {
 protected:
  void SetUp() override {
    ResourceManagerFixture::SetUp();
    RegisterUITemplateComponents();
    RegisterUIWidgetTemplateComponents();
    titleTemplate = Template::Parse("HeadTitleComp", OvyraTest::BundleSource("head_title_comp.json"));
    ASSERT_TRUE(titleTemplate);
    // The hook is static and captures this fixture, so TearDown has to clear it. A name other than
    // the title's own template gets null.
    PooledUIObject::getPrefabObject = [this](const std::string&, const std::string& name) -> Ref<GameObject> {
      return name == HeadTitleController::kTemplateName ? titleTemplate->Instantiate() : nullptr;
    };
    Ref<GameObject> canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
  }
  void TearDown() override {
    // The title is let go and the hook cleared before the base fixture takes the resource manager
    // down.
    title = nullptr;
    PooledUIObject::getPrefabObject = nullptr;
    ResourceManagerFixture::TearDown();
  }
  // A title with its copy, not loaded yet.
  HeadTitleController* Title() {
    title = HeadTitleControllerPool::instance().pool.Get();
    title->Init(nullptr, HeadTitleController::kShowName | HeadTitleController::kShowHp, true);
    EXPECT_TRUE(title->HasCopy());
    EXPECT_FALSE(title->IsLoaded());
    // The title member owns the object; the raw pointer is good until TearDown or the next call
    // replaces it.
    return title.Get();
  }
  Ref<Template> titleTemplate;
  Ref<HeadTitleController> title;
};

TEST_F(HeadTitleIcons, TheTitleIconLoadsOnceTheTitleIsLoadedAndPlacesTheNameLine) {
  Start({{"icons/touxian/4.png", Png(120, 30), Place::Cache}, {"icons/touxian/5.png", Png(60, 20), Place::Cache}});
  HeadTitleController* t = Title();
  // Before the load the id is only stored: the icon object turns active, but no file is asked for
  // until UpdateName loads the title.
  t->SetTouxianIconId(4);
  EXPECT_TRUE(t->imgTouxianIcon->activeSelf());
  for (int i = 0; i < 5; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(Count("icons/touxian/4.png"), 0) << "no loader before the first Load";
  t->UpdateName("Wu", "", "");  // loads the title, which loads the stored icon
  ASSERT_TRUE(t->IsLoaded());
  ASSERT_TRUE(FrameUntil([&] { return t->imgTouxian->sprite.Get() != nullptr; }));
  EXPECT_EQ(t->imgTouxian->sprite->rect(), Rect(0, 0, 120, 30));
  EXPECT_EQ(t->imgTouxian->sprite->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(t->imgTouxianTrans->sizeDelta(), Vector2(120, 30)) << "native size";
  // Wider than 75 counts as 75: the name line moves right by half of that, less 10.
  const float w = t->txtName->preferredWidth();
  EXPECT_FLOAT_EQ(t->lblNameTrans->anchoredPosition().x, 75 * 0.5f - 10);
  // The capped 75 is used here too, although the icon itself is 120 wide. With a name 40 wide, x
  // is 10 - 57.5 - 37.5 = -85.
  EXPECT_EQ(t->imgTouxianTrans->anchoredPosition(), Vector2(10 - (w + 75) * 0.5f - 37.5f, -25.5f));
  t->SetTouxianIconId(5);
  // Waits for the new width, because the sprite is already non-null from the first icon.
  ASSERT_TRUE(FrameUntil([&] { return t->imgTouxian->sprite->rect().width == 60; }));
  // 60 is below the cap, so the offset is 60 * 0.5 - 10 = 20.
  EXPECT_FLOAT_EQ(t->lblNameTrans->anchoredPosition().x, 20);
  EXPECT_EQ(Count("icons/touxian/4.png"), 1);
}

TEST_F(HeadTitleIcons, AMissingIconFileLeavesTheIconAsItWas) {
  Start({{"icons/touxian/4.png", Png(40, 30), Place::Cache}});
  HeadTitleController* t = Title();
  // Loads the title before any id is set, the reverse of the test above, so here the id itself
  // starts the loading.
  t->UpdateName("Wu", "", "");
  t->SetTouxianIconId(4);
  ASSERT_TRUE(FrameUntil([&] { return t->imgTouxian->sprite.Get() != nullptr; }));
  Ref<Sprite> shown = t->imgTouxian->sprite;
  t->SetTouxianIconId(9);  // no such file
  // That nothing happens can't be waited for as a condition, so a fixed 2 seconds of frames go by.
  for (int i = 0; i < 20; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(t->imgTouxian->sprite, shown);
  // Still placed for the 40 wide icon, at 20 - 10 = 10: the failed load moved nothing.
  EXPECT_FLOAT_EQ(t->lblNameTrans->anchoredPosition().x, 40 * 0.5f - 10);
}

TEST_F(HeadTitleIcons, TheOtherIconShowsOnTopOnceItArrivesAndALateOneAfterHidingStaysHidden) {
  Start({{"icons/other/flag.png", Png(24, 24), Place::Cache}});
  HeadTitleController* t = Title();
  t->UpdateName("Wu", "Clan", "");
  t->ShowOtherImage("flag");
  EXPECT_FALSE(t->imgOtherIcon->activeSelf()) << "hidden while it loads";
  // While loading, the icon is both inactive and at a position that doesn't count as valid.
  EXPECT_FALSE(Util::IsValidPos(t->imgOtherIconTf.Get()));
  ASSERT_TRUE(FrameUntil([&] { return t->imgOtherIcon->activeSelf(); }));
  EXPECT_EQ(t->imgOtherIconComponent->sprite->rect(), Rect(0, 0, 24, 24));
  EXPECT_FLOAT_EQ(t->imgOtherIconTf->anchoredPosition().y, t->GetHeight());
  EXPECT_EQ(t->imgOtherIconTf->sizeDelta(), Vector2(24, 24));
  t->HideOtherImg();
  EXPECT_FALSE(t->imgOtherIcon->activeSelf());
  // Asked for and hidden again before the file arrives: it stays hidden.
  t->ShowOtherImage("flag");
  t->HideOtherImg();
  // The second request has to be seen first; otherwise the icon could stay hidden merely because
  // nothing was asked for. The ten frames after it give a late arrival time to show the icon
  // wrongly.
  ASSERT_TRUE(FrameUntil([&] { return Count("icons/other/flag.png") == 2; }));
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  EXPECT_FALSE(t->imgOtherIcon->activeSelf());
}

}  // namespace head_title_icons_test
