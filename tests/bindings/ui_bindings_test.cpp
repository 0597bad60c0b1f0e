// Scripts through the UI bindings: a list driven by its create function, which sets each
// item's functions, and the rich text's asset loader set and cleared by a script.
#include <string>

#include "app/AppBindings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Collections.h"
#include "engine/ui/ScrollRect.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "ui/lists/LuaListBox.h"
#include "ui/richtext/QenRichText.h"

namespace ui_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Each test gets a 640 by 440 view with a list on its content object, and the script globals list
// and entries to drive it.
class UIBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    bridge_test::BridgeTest::SetUp();
    Debug::SetEcho(false);
    Engine::Reset();
    for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
      for (auto f : get()) f(L);
    // Binding functions run before any object is pushed, so the scripts below find the classes and
    // members they use.
    for (auto f : BindCustom::GetBindList()) f(L);
    view = GameObject::Create("Scroll");
    static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(640, 440));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    content->AddComponent<RectTransform>();
    content->transform()->SetParent(view->transform(), false);
    list = content->AddComponent<LuaListBox>();
    Ref<ObjectList> entries = MakeRef<ObjectList>();
    // Entry i holds i * 10, so a logged pair such as 2=20 shows both that the index is right and
    // that the data belongs to it.
    for (int i = 0; i < 100; ++i) entries->items.push_back(Box(int32_t{i * 10}));
    Korvalith::KorvalithObject::pushVar(L, list.Get());
    lua_setglobal(L, "list");
    Korvalith::KorvalithObject::pushVar(L, entries.Get());
    lua_setglobal(L, "entries");
  }
  void TearDown() override {
    // The fixture's own reference to the list goes before the engine is reset; the base teardown
    // comes last, the reverse of SetUp.
    list.Reset();
    Engine::Reset();
    bridge_test::BridgeTest::TearDown();
  }
  ManualClock clock;
  // Members are built in this order and destroyed in reverse, so the clock outlives the scope that
  // refers to it.
  ScopedClock scoped{clock};
  Ref<GameObject> view, content;
  Ref<LuaListBox> list;
};

TEST_F(UIBindings, TheCreateFunctionSetsTheItemFunctions) {
  ASSERT_EQ(Run("log = {}"
                " list:SetItemCreateHandle(function(item)"
                "   item:SetUpdateHandle(function(it, index, data, noUpdate, selected)"
                "     log[#log + 1] = index .. '=' .. tostring(data) .. (selected and '*' or '') end)"
                " end)"
                " list:SetItemSize(200, 100)"
                " list:SetInitSelectItemIndex(2)"
                " list:Data(entries)"),
            "");
  // A 200 by 100 item fits 640 / 200 = 3 times across, and 440 / 100 = 4.4 rows means a fifth is
  // partly visible.
  EXPECT_EQ(Eval("list.PageCount"), "15");  // 5 rows of 3
  // Items are started over several frames; the limit of ten keeps a list that never finishes from
  // hanging the test.
  for (int k = 0; k < 10 && list->bStartItem; ++k) Engine::Frame(0.02f);
  EXPECT_EQ(Eval("#log"), "21");
  // The star marks index 2, the initial selection. The last of the 21 entries is index 20 with
  // data 20 * 10 = 200, so seven rows of three were updated, two more than a page.
  EXPECT_EQ(Eval("log[1] .. ' ' .. log[3] .. ' ' .. log[21]"), "0=0 2=20* 20=200");
  EXPECT_EQ(Eval("list:GetCurrentIndex()"), "0");
  EXPECT_EQ(Eval("list:IsEnd()"), "false");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(UIBindings, AScriptSetsAddsToAndClearsTheRichTextsAssetLoader) {
  ASSERT_EQ(Run("asked = {}"
                " QenRichText.assetDelegate = function(path, kind) asked[#asked + 1] = path return nil end"),
            "");
  ASSERT_TRUE(QenRichText::assetDelegate);
  // The script's nil comes back as an empty reference and is no error; the asked table proves that
  // the function ran with the path.
  EXPECT_FALSE(QenRichText::LoadAsset("ui_emote,i5", nullptr));
  EXPECT_EQ(Eval("asked[1]"), "ui_emote,i5");
  EXPECT_TRUE(log.Errors().empty());
  // One that fails answers none, logged, and the caller goes on; an added one answers last.
  ASSERT_EQ(Run("QenRichText.assetDelegate = function(path) error('no ' .. path) end"), "");
  EXPECT_FALSE(QenRichText::LoadAsset("ui_emote,i12", nullptr));
  EXPECT_FALSE(log.Errors().empty());
  // The plain assignment drops the failing function, then the '+=' table adds a second one. Both
  // run, and the result is the last one's: the list's game object, which is content.
  ASSERT_EQ(Run("QenRichText.assetDelegate = function() return nil end"
                " QenRichText.assetDelegate = { '+=', function() return list.gameObject end }"),
            "");
  EXPECT_EQ(QenRichText::LoadAsset("ui_emote,i12", nullptr).Get(), content.Get());
  EXPECT_EQ(QenRichText::assetDelegate->Count(), 2u);
  EXPECT_NE(Run("return QenRichText.assetDelegate"), "");  // write only
  // The delegate is static and would outlive this test, still holding functions of its script
  // state, so it is cleared here.
  ASSERT_EQ(Run("QenRichText.assetDelegate = nil"), "");
  EXPECT_FALSE(QenRichText::assetDelegate);
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace ui_bindings_test
