// The game's registration list: its 64 tables in order, the parent links the registry's
// bases give (none for the managers), and the enumeration tables.
#include <string>
#include <vector>

#include "app/AppBindings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "ui/UIWidgets.h"
#include "ui/lists/ListBoxVHeight.h"
#include "ui/richtext/QenRichText.h"
#include "app/FrameComponents.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "framework/EventManager.h"
#include "framework/TimerManager.h"
#include "fx/EffectComponents.h"
#include "fx/EffectInstance.h"
#include "bindings/GameBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/core/Dictionary.h"
#include "engine/core/List.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithSvr.h"
#include "script_bridge/ObjectCache.h"
#include "tests/bindings/ParentLink.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace bind_list_test {

using namespace OvyraEngine;
using OvyraExtend::GameTypes;
namespace Kit = Korvalith::Kit;

// Binds the game's classes into a Lua state and reads back what they made: globals, parent links,
// members and enumeration values. The engine's lists run before the game's, because game classes
// link to engine bases such as MaskableGraphic. kNames is the expected order, compared entry by
// entry, so a binding added to the list needs its name at the same position here. Links are read
// from the registry tables directly, while globals and enumeration values are read by running
// small pieces of Lua.
constexpr const char* kNames[] = {
    "ListInt", "DictIntStr", "DictStrObject", "String", "Export2Lua", "LuaHelper", "LuaHandle", "LuaCSVObject",
    "ResourceManager", "EventManager", "GameManager", "LogicManager", "LuaManager", "NetworkManager",
    "ObjectPoolManager", "SoundManager", "TimerManager", "QualityLevels", "ActorShowImageUtil", "CharCreateShow",
    "EffectFade", "Util", "SettingManager", "QualityManager", "ListBox", "ListItem", "LuaListBox", "LuaListItem",
    "ListData", "ListBoxUnequalHeight", "ListBoxVHeight", "UpdateComponent", "LateUpdateComponent",
    "UISpriteAnimation", "ListSprite", "FPSCounter", "FloatTipType", "FloatTip", "NumTextType", "NumText",
    "EffectInstance", "UIEffectInstance", "MapComponent", "UIParticleMask", "ImageFocus", "CommonModelType",
    "QenRichText", "LuaRichText", "WordArt", "FullscreenImageScaler", "UGUIPassEvent", "LuaAnimationCallBack",
    "MoveObject2Object", "MoveCamera", "UIAudioSession", "AudioSession", "ActorShowImage", "UIGradient",
    "RingGraphic", "PhotoComponent", "UISceneModelUitl", "UISceneModel", "ListString", "ShadowUISceneCamera"};

// Adds the binding steps and two readers of parent links to the bridge fixture, which supplies the
// state L, the log and the Eval and Run helpers.
class BindListTest : public bridge_test::BridgeTest {
 protected:
  // Separate from BindAll so that the order test can bind the engine first and then run the game's
  // entries one at a time.
  void BindEngineLists() {
    for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
      for (auto f : get()) f(L);
  }
  void BindAll() {
    BindEngineLists();
    for (auto f : OvyraExtend::BindCustom::GetBindList()) f(L);
  }
  // Answers one link only. Besides a type name the result can be "base", "none" or "unregistered",
  // so a class that was never bound does not look like one without a parent.
  std::string ParentOf(const Type* t) { return OvyraTest::ParentLinkOf(L, Korvalith::ObjectCache::getAQName(t)); }
  // The chain of "__parent" links from a class, by type name.
  std::string ChainOf(const Type* t) {
    // Each turn replaces the table on the stack with its parent, so one value is held however long
    // the chain is. For ListBoxVHeight the first turn appends "LuaListBox", the second " >
    // ListBox", and so on up to "Object".
    std::string chain;
    lua_getfield(L, LUA_REGISTRYINDEX, Korvalith::ObjectCache::getAQName(t).c_str());
    while (lua_istable(L, -1)) {
      lua_pushliteral(L, "__parent");
      // A raw read, so a metatable on the class table cannot supply a link that the table itself
      // does not hold.
      lua_rawget(L, -2);
      // Drops the child from under the value just read, leaving the parent, or nil at the end of
      // the chain, on top.
      lua_remove(L, -2);
      if (!lua_istable(L, -1)) break;
      lua_getfield(L, -1, "__typename");
      // A table without a type name gives null and adds nothing, but the walk goes on through it.
      // The bridge base object above "Object" leaves no name in the expected chains.
      if (const char* name = lua_tostring(L, -1)) chain += std::string(chain.empty() ? "" : " > ") + name;
      lua_pop(L, 1);
    }
    // Both ways out leave one value: the start when it is no table, or the last link when that is
    // no table.
    lua_pop(L, 1);
    return chain;
  }
};

TEST_F(BindListTest, SixtyFourTablesInListOrderAndTheShadowCameraLast) {
  BindEngineLists();
  auto engineCount = Korvalith::BindOvyra::GetBindList().size() + Korvalith::BindOvyraUI::GetBindList().size();
  auto list = OvyraExtend::BindCustom::GetBindList();
  // Fatal on purpose: the loop below indexes kNames with the list's own index and would run past
  // its end if the list were longer.
  ASSERT_EQ(list.size(), std::size(kNames));
  for (size_t i = 0; i < list.size(); ++i) {
    list[i](L);
    // Asking right after the entry's own call, and asking below that the next name is still nil,
    // pins the order. If two neighbours were swapped, the first of the two calls would fail both
    // checks.
    EXPECT_EQ(Eval("type(" + std::string(kNames[i]) + ")"), "table") << "entry " << i + 1 << " " << kNames[i];
    // The last entry has no successor to ask about, and kNames[i + 1] would lie outside the array.
    if (i + 1 < list.size()) {
      EXPECT_EQ(Eval("type(" + std::string(kNames[i + 1]) + ")"), "nil") << "entry " << i + 2 << " too early";
    }
    // A registration has to leave the stack as it found it; one leftover value per entry would
    // pile up over the whole list.
    EXPECT_EQ(lua_gettop(L), 0);
  }
  // The game's entries are the last calls of the binding, so the progress stays below 100
  // until the last of them has registered.
  int total = static_cast<int>(engineCount + list.size());
  // The index passed is one below the total. With 94 entries, for example, 93 / 94 × 98 is 96.96,
  // cut to 96, and adding 2 gives 98.
  EXPECT_LT(Korvalith::KorvalithSvr::bindProgressAfter(total - 1, total), 100);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(BindListTest, ParentsAreTheRegistrysBasesAndManagersHaveNone) {
  BindAll();
  struct Row {
    const Type* type;
    const char* parent;
  } rows[] = {
      {List<int32_t>::StaticType(), "base"},
      {Dictionary<int32_t, std::string>::StaticType(), "base"},
      {Dictionary<std::string, Ref<EngineObject>>::StaticType(), "base"},
      {TypeOf<std::string>(), "base"},
      {List<Ref<Korvalith::LuaTable>>::StaticType(), "base"},
      {List<Ref<Sprite>>::StaticType(), "base"},
      {List<std::string>::StaticType(), "base"},
      {OvyraExtend::LuaHandle::StaticType(), "base"},
      {GameTypes::ActorShowImageUtil(), "base"},
      {GameTypes::PanelFloatTip(), "base"},
      {GameTypes::UIAudioSession(), "base"},
      {GameTypes::EffectInstance(), "base"},
      {OvyraExtend::EventManager::StaticType(), "none"},
      {OvyraExtend::LuaManager::StaticType(), "none"},
      {OvyraExtend::NetworkManager::StaticType(), "none"},
      {OvyraExtend::TimerManager::StaticType(), "none"},
      {GameTypes::CharCreateShow(), "ScriptBehaviour"},
      {GameTypes::EffectFade(), "Behaviour"},
      {OvyraExtend::UpdateComponent::StaticType(), "ScriptBehaviour"},
      {GameTypes::ShadowUISceneCamera(), "ScriptBehaviour"},
      {GameTypes::LuaListBox(), "ListBox"},
      {GameTypes::LuaListItem(), "ListItem"},
      {GameTypes::ListBoxUnequalHeight(), "LuaListBox"},
      {GameTypes::ListBoxVHeight(), "LuaListBox"},
      {GameTypes::LuaRichText(), "QenRichText"},
      {GameTypes::UIParticleMask(), "Mask"},
      {GameTypes::QenRichText(), "MaskableGraphic"},
      {GameTypes::RingGraphic(), "MaskableGraphic"},
      {GameTypes::WordArt(), "Shadow"},
      {GameTypes::UIGradient(), "BaseMeshEffect"},
  };
  // Compares the nearest link only; the full type name in the message tells which row failed,
  // since many rows share a parent.
  for (const Row& r : rows) EXPECT_EQ(ParentOf(r.type), r.parent) << r.type->FullName();
  // The rows above look one step up. This follows the links to the root, so a break further up the
  // chain shows as well.
  EXPECT_EQ(ChainOf(GameTypes::ListBoxVHeight()),
            "LuaListBox > ListBox > ScriptBehaviour > Behaviour > Component > Object");
  // The root of the engine classes links to the bridge base object, which is why the chains end at
  // "Object".
  EXPECT_EQ(ParentOf(EngineObject::StaticType()), "base");
  // The UI toolkit's bases that game classes derive from are the engine classes themselves.
  EXPECT_EQ(Korvalith::EngineUI::MaskableGraphic(), OvyraEngine::MaskableGraphic::StaticType());
  // These compare the descriptors themselves. The rows above compare names, and a second
  // descriptor also called "BaseMeshEffect" would pass them.
  EXPECT_EQ(Korvalith::EngineUI::BaseMeshEffect(), OvyraEngine::BaseMeshEffect::StaticType());
  EXPECT_EQ(Korvalith::EngineUI::Shadow(), OvyraEngine::Shadow::StaticType());
  EXPECT_EQ(Korvalith::EngineUI::Mask(), OvyraEngine::Mask::StaticType());
  EXPECT_EQ(ChainOf(GameTypes::UIParticleMask()), "Mask > ScriptBehaviour > Behaviour > Component > Object");
  // So are the game's classes built since their descriptors were filed.
  EXPECT_EQ(GameTypes::QenRichText(), OvyraExtend::QenRichText::StaticType());
  EXPECT_EQ(GameTypes::LuaRichText(), OvyraExtend::LuaRichText::StaticType());
  EXPECT_EQ(GameTypes::ListBox(), OvyraExtend::ListBox::StaticType());
  EXPECT_EQ(GameTypes::ListItem(), OvyraExtend::ListItem::StaticType());
  EXPECT_EQ(GameTypes::EffectFade(), OvyraExtend::EffectFade::StaticType());
  EXPECT_EQ(GameTypes::EffectInstance(), OvyraExtend::EffectInstance::StaticType());
  EXPECT_EQ(GameTypes::UIParticleMask(), OvyraExtend::UIParticleMask::StaticType());
  EXPECT_EQ(GameTypes::LuaListBox(), OvyraExtend::LuaListBox::StaticType());
  EXPECT_EQ(GameTypes::LuaListItem(), OvyraExtend::LuaListItem::StaticType());
  EXPECT_EQ(GameTypes::ListBoxVHeight(), OvyraExtend::ListBoxVHeight::StaticType());
  EXPECT_EQ(GameTypes::ListBoxUnequalHeight(), OvyraExtend::ListBoxUnequalHeight::StaticType());
  // A manager offers only its own members: nothing of the component chain.
  std::vector<std::string> names;
  for (const auto& m : Kit::Describe(L, "NetworkManager")) names.push_back(m.name);
  // Vector equality checks order and count along with the names, so an added, lost or moved member
  // fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"AddLuaNetPacket", "AddNetEvent", "AddRawNetPacket", "Dispatch",
                                             "MaxActorCount", "MaxPacketCount", "MaxProcessTime", "swap", "Connect",
                                             "Disconnect", "GetConnId", "OnInit", "Unload"}));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(BindListTest, EnumerationTablesHoldEveryName) {
  BindAll();
  struct Row {
    const char* table;
    int count;
    const char* probe;  // names of T with their values
  } rows[] = {
      {"QualityLevels", 4, "T.None == 0 and T.Low == 1 and T.Medium == 2 and T.High == 3"},
      {"FloatTipType", 12, "T.eExp == 0 and T.eBeiShanghai == 6 and T.eFireSkill == 8 and T.eInvincible == 11"},
      {"NumTextType", 17, "T.eRed == 0 and T.ePower == 5 and T.eExp == 12 and T.ePurple == 15 and T.Count == 16"},
      {"CommonModelType", 16, "T.Monster == 0 and T.Treasure == 14 and T.eActorModel == 15"},
  };
  // The two checks complement each other: the count catches a missing or extra name, and the probe
  // catches a shifted value. FloatTipType has 12 names, of which four are probed, including the
  // first at 0 and the last at 11.
  for (const Row& r : rows) {
    std::string t = r.table;
    // Eval takes an expression, so the counting loop sits in a function that is called on the
    // spot. pairs visits every key, which means a helper key stored beside the names would raise
    // the count.
    EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(" + t + ") do n = n + 1 end return n end)()"),
              std::to_string(r.count))
        << t;
    std::string probe = r.probe;
    // An empty result means that the chunk raised no error; a false probe makes assert raise one,
    // and its text is then shown.
    EXPECT_EQ(Run("local T = " + t + " assert(" + probe + ")"), "") << t;
  }
}

}  // namespace bind_list_test
