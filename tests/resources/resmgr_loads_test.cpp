// ci: threaded
// The resource manager's loads and releases through the loader, with language variants,
// and the per-owner ledger of kept references.
#include "tests/resources/bundle_fixture.h"

#include "framework/Facade.h"
#include "app/ViewLoader.h"
#include "engine/ui/UIElements.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "resources/ResHelper.h"
#include "resources/ResourceManager.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"

using namespace bundle_fixture;
using OvyraEngine::EngineObject;
using OvyraExtend::AppFacade;
using OvyraExtend::ResHelper;
using OvyraExtend::ResourceManager;
using OvyraExtend::Util;
using Names = std::vector<std::optional<std::string>>;

namespace {

// Builds a mono, 8-bit PCM file at 8000 samples per second with zeroed data. One sample is one
// byte, so 4000 bytes last 0.5 seconds and 8000 bytes one second. The RIFF size field is 36 +
// dataBytes because it leaves out its own first eight bytes.
std::vector<uint8_t> Wav(uint32_t dataBytes) {
  std::vector<uint8_t> b;
  auto s = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  s("RIFF"); u32(36 + dataBytes); s("WAVE");
  s("fmt "); u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
  s("data"); u32(dataBytes);
  b.resize(b.size() + dataBytes);
  return b;
}

// Adds a fixed language setting to the shared fixture. Tests that want a variant set Util::sSpeRes
// themselves after StartSample, and TearDown clears it for the next test.
class ResMgr : public ResourceManagerFixture {
 protected:
  void SetUp() override {
    ResourceManagerFixture::SetUp();
    // An empty string means "no variant" and is not the same as the unset value that TearDown
    // leaves behind.
    Util::sSpeRes = std::string();  // no language variant
  }
  void TearDown() override {
    Util::sSpeRes.reset();
    ResourceManagerFixture::TearDown();
  }
  void StartSample() {
    // The variants differ measurably from the plain files: the icon is 8 pixels wide instead of 4
    // and the sound 4000 bytes instead of 8000, so a test can tell which one was loaded. "Bad" is
    // listed but cannot be loaded as a bundle, and "ui" brings in "common" as a dependency.
    Start({{"ui", Bundle({"panel", "button"}), Place::Cache, {"common"}},
           {"tw/ui", Bundle({"panel"}), Place::Cache},
           {"common", Bundle({}), Place::Cache},
           {"Bad", Bundle({}), Place::Cache, {}, 0, false, false, true},
           {"icons/item/1.png", Png(4, 4), Place::Cache},
           {"icons/tw/item/1.png", Png(8, 8), Place::Cache},
           {"sound/tw/hit.wav", Wav(4000), Place::Cache},
           {"sound/hit.wav", Wav(8000), Place::Cache}});
  }
  // Steps frames until the counter moves (or the bound passes).
  bool Until(const int& calls, int want) { return FrameUntil([&] { return calls >= want; }); }

};

}  // namespace

TEST_F(ResMgr, TemplatesByNameAllOrNoneKeepOneSlotPerName) {
  StartSample();
  int calls = 0;
  ResourceManager::Objects all, some, none;
  // The three forms of request differ. No name asks for all templates, a list gives one slot per
  // name in the same order with null for a missing one, and an empty list gives an empty array,
  // not null.
  rm->LoadPrefab("ui", std::optional<std::string>(), [&](const ResourceManager::Objects& a) { all = a, ++calls; });
  rm->LoadPrefab("ui", Names{"panel", "missing", "button"}, [&](const ResourceManager::Objects& a) { some = a, ++calls; });
  rm->LoadPrefab("ui", Names{}, [&](const ResourceManager::Objects& a) { none = a, ++calls; });
  ASSERT_TRUE(Until(calls, 3));
  ASSERT_TRUE(all && some && none);
  // Only the templates "panel" and "button" are counted; the texture "tex", loaded from the same
  // bundle below, is not among them.
  EXPECT_EQ(all->Length(), 2);
  ASSERT_EQ(some->Length(), 3);
  EXPECT_EQ(OvyraEngine::DynamicRefCast<EngineObject>(some->GetValue(0))->name(), "panel");
  EXPECT_FALSE(some->GetValue(1));
  EXPECT_TRUE(OvyraEngine::DynamicRefCast<OvyraEngine::Template>(some->GetValue(2)));
  EXPECT_EQ(none->Length(), 0);
  // Each load holds one reference, empty name list included, and one on the dependency.
  EXPECT_EQ(Count("ui"), 3);
  EXPECT_EQ(Count("common"), 3);
  // Gives back all three references in one call, and the dependency's count falls with them.
  rm->UnloadAssetBundleByRefCount("ui", false, 3);
  EXPECT_EQ(Count("ui") + Count("common"), 0);
  // Textures come as a one-slot array.
  ResourceManager::Objects tex;
  rm->LoadTexture("ui", std::optional<std::string>("tex"), [&](const ResourceManager::Objects& a) { tex = a, ++calls; });
  ASSERT_TRUE(Until(calls, 4));
  ASSERT_EQ(tex->Length(), 1);
  EXPECT_EQ(OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(tex->GetValue(0))->width(), 8);
}

TEST_F(ResMgr, EveryFailedLoadCallsBackOnceWithNull) {
  StartSample();
  struct Case {
    const char* what;
    // Covers two places of failure: "Bad" is in the version list but does not load as a bundle,
    // while "Unlisted" has no entry in the list at all.
    std::string bundle;
  } cases[] = {{"bundle that is no bundle", "Bad"}, {"name not in the version list", "Unlisted"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0, nulls = 0;
    rm->LoadPrefab(c.bundle, Names{"x"}, [&](const ResourceManager::Objects& a) { ++calls, nulls += !a; });
    rm->LoadAtlasPrefab(c.bundle, "x", [&](const std::vector<Ref<EngineObject>>* l) { ++calls, nulls += !l; });
    rm->LoadIcon(c.bundle, [&](const Ref<EngineObject>& o) { ++calls, nulls += !o; });
    ASSERT_TRUE(Until(calls, 3));
    // Steps a few more frames after the third callback, so that a second call for the same load
    // would show up in the count.
    for (int i = 0; i < 5; ++i) OvyraEngine::Engine::Frame(0.016f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(nulls, 3);
  }
  // No failed wait is left polling.
  EXPECT_TRUE(FrameUntil([] { return RLM::InProgressOperations().empty(); }));
  // While the loader is not ready the callback still comes, with null.
  RLM::ResetState();
  // No frame is stepped between these loads and the checks: with the loader reset, both callbacks
  // have to run inside the call.
  int calls = 0, nulls = 0;
  rm->LoadPrefab("ui", Names{"panel"}, [&](const ResourceManager::Objects& a) { ++calls, nulls += !a; });
  rm->LoadAudio("sound/hit.wav", true, [&](const Ref<EngineObject>& o) { ++calls, nulls += !o; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(nulls, 2);
}

// A variant name is used only if the version list has it; otherwise the caller's name comes back
// unchanged. "ui" becomes "tw/ui", but "common" stays because "tw/common" is not listed.
TEST_F(ResMgr, LanguageVariantNames) {
  StartSample();
  EXPECT_EQ(rm->ChangeLangResName("ui"), "ui");  // no variant in use
  Util::sSpeRes = "tw";  // the device asks for the "tw" variant
  EXPECT_EQ(rm->ChangeLangResName("ui"), "tw/ui");
  EXPECT_EQ(rm->ChangeLangResName("common"), "common");
  // The type and the path decide where the variant goes. For types 1 and 5 an icon path gets it
  // after "icons/", for type 2 a sound path gets it after "sound/", and other type 5 paths get it
  // in front.
  struct Case {
    std::string path;
    int type;
    std::string want;
  } cases[] = {
      {"icons/item/1.png", 5, "icons/tw/item/1.png"},
      {"icons/item/1.png", 1, "icons/tw/item/1.png"},
      {"icons/item/2.png", 5, "icons/item/2.png"},  // variant not listed
      {"sound/hit.wav", 2, "sound/tw/hit.wav"},
      {"sound/hit.wav", 5, "sound/hit.wav"},  // tries tw/sound/hit.wav, not listed
      {"ui", 5, "tw/ui"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.type));
    EXPECT_EQ(rm->ChangeLangDataResName(c.path, c.type), c.want);
  }
}

TEST_F(ResMgr, IconFolderReplacedEverywhereInThePath) {
  Start({{"icons/tw/x/icons/tw/y.png", Png(2, 2), Place::Cache}});
  Util::sSpeRes = "tw";
  // Both "icons/" parts must change. The list holds only the fully replaced path, so changing just
  // the first would find nothing and return the input.
  EXPECT_EQ(rm->ChangeLangDataResName("icons/x/icons/y.png", 5), "icons/tw/x/icons/tw/y.png");
}

// The load is counted under the variant's name, while the caller goes on using the plain one. The
// unload calls must translate the name in the same way, or the reference on the variant would
// stay.
TEST_F(ResMgr, ReleaseByTheCallersNameReachesTheVariantsReference) {
  StartSample();
  Util::sSpeRes = "tw";
  int calls = 0;
  rm->LoadPrefab("ui", Names{"panel"}, [&](const ResourceManager::Objects&) { ++calls; });
  Ref<EngineObject> icon, clip;
  rm->LoadIcon("icons/item/1.png", [&](const Ref<EngineObject>& o) { icon = o, ++calls; });
  rm->LoadAudio("sound/hit.wav", true, [&](const Ref<EngineObject>& o) { clip = o, ++calls; });
  ASSERT_TRUE(Until(calls, 3));
  EXPECT_EQ(Count("tw/ui"), 1);
  EXPECT_EQ(Count("ui"), 0);
  // Width 8 belongs to the "tw" icon, the plain one being 4 wide. The clip's 0.5 seconds likewise
  // come from 4000 bytes at 8000 per second.
  EXPECT_EQ(OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(icon)->width(), 8);
  EXPECT_FLOAT_EQ(OvyraEngine::DynamicRefCast<OvyraEngine::AudioClip>(clip)->length(), 0.5f);
  rm->UnloadAssetBundle("ui", false);
  rm->UnloadAssetBundle("icons/item/1.png", true);
  rm->UnloadAssetBundle("sound/hit.wav", true);
  EXPECT_TRUE(RLM::LoadedResources().empty());
  // The test still holds its Ref, but unloading with true has destroyed the object behind it.
  // Holding a Ref is therefore not enough to keep an asset usable.
  EXPECT_FALSE(icon->IsAlive());
}

TEST_F(ResMgr, AtlasesAsynchronousAndSynchronous) {
  StartSample();
  std::vector<std::string> names;
  int calls = 0;
  // An atlas answers with a flat list: the sheet followed by its sprites "a" and "b". The unknown
  // name "nothing" adds no empty slot, unlike a missing name in LoadPrefab.
  rm->LoadAtlasPrefab("ui", std::vector<std::string>{"sheet", "nothing"},
                      [&](const std::vector<Ref<EngineObject>>* l) {
                        for (auto& o : *l) names.push_back(o->name());
                        ++calls;
                      });
  // The file is counted when the load starts, before a frame has run.
  EXPECT_EQ(rm->loadFileCount, 1);
  ASSERT_TRUE(Until(calls, 1));
  EXPECT_EQ(names, (std::vector<std::string>{"sheet", "a", "b"}));
  EXPECT_EQ(rm->finishFileCount, 0);  // no loading view attached
  // With the bundle on disk the synchronous form answers inside the call.
  rm->LoadAtlasPrefabSync("ui", "sheet", [&](const std::vector<Ref<EngineObject>>* l) {
    EXPECT_EQ(l->size(), 3u);
    ++calls;
  });
  EXPECT_EQ(calls, 2);
  // The synchronous load does not add to the file count, yet it takes a bundle reference like the
  // other, which makes two.
  EXPECT_EQ(rm->loadFileCount, 1);
  EXPECT_EQ(Count("ui"), 2);
}

TEST_F(ResMgr, AtlasLoadsReportToTheAttachedLoadingView) {
  StartSample();
  OvyraExtend::ViewLoader view;
  auto panel = OvyraEngine::GameObject::Create("Loading");
  view.progressSlider = panel->AddComponent<OvyraEngine::Slider>();
  view.progressSlider->maxValue = 100;
  view.loadingText = panel->AddComponent<OvyraEngine::Text>();
  // The manager is handed the address of a local object, so EndNotify has to run before the view
  // goes out of scope. It leaves rm->loader null.
  rm->StartNotify(&view);
  int calls = 0;
  auto cb = [&](const std::vector<Ref<EngineObject>>*) { ++calls; };
  rm->LoadAtlasPrefab("ui", "sheet", cb);
  rm->LoadAtlasPrefab("Bad", "sheet", cb);  // a failed load still counts as finished
  rm->LoadAtlasPrefab("ui", "sheet", cb);
  EXPECT_EQ(rm->loadFileCount, 3);
  // Stops at the first finished load, so the progress text is checked while the view is attached
  // and not just at the end.
  ASSERT_TRUE(FrameUntil([&] { return rm->finishFileCount >= 1; }));
  EXPECT_NE(view.loadingText->text.find("%)"), std::string::npos);
  ASSERT_TRUE(Until(calls, 3));
  EXPECT_EQ(rm->finishFileCount, 3);
  EXPECT_NEAR(view.GetCurrentProgress(), 0.2f, 1e-4);  // 0.2 / 3 per finished load
  EXPECT_EQ(view.loadingText->text, "正在启动游戏(100%)");
  rm->EndNotify();
  // EndNotify fills the bar completely, whatever share the finished loads had reached; here it
  // moves from 0.2 to 1.
  EXPECT_FLOAT_EQ(view.GetCurrentProgress(), 1.0f);
  EXPECT_EQ(rm->loader, nullptr);
}

TEST_F(ResMgr, SceneCountingAndSimulationMode) {
  StartSample();
  // With this flag set, loads are counted while they run: the counter rises to 1 in the starting
  // call and is back at 0 once the callback has come.
  rm->recordSceneLoad = true;
  int calls = 0;
  rm->LoadPrefab("ui", Names{"panel"}, [&](const ResourceManager::Objects&) { ++calls; });
  // Counted before the starting call returns.
  EXPECT_EQ(rm->loadSceneCount, 1);
  ASSERT_TRUE(Until(calls, 1));
  EXPECT_EQ(rm->loadSceneCount, 0);
  // In simulation mode the unload leaves bundle references alone, so the one taken by the earlier
  // load is still counted.
  rm->SimulateAssetBundle = true;
  rm->UnloadAssetBundle("ui", true);
  EXPECT_EQ(Count("ui"), 1);
}

// A script function gets the assets as separate arguments (nil for one not found), an
// atlas's objects as one table, and no argument when the bundle does not load.
TEST_F(ResMgr, ScriptFunctionsGetTheAssetsATableOrNothing) {
  StartSample();
  auto state = OvyraEngine::MakeRef<Korvalith::KorvalithState>(0);
  lua_State* L = state->L();
  Korvalith::KorvalithObject::init(L);
  // The functions leave their findings in globals for the test to read. onArray joins the argument
  // count, the type of the first argument and the text of the second. For one found and one
  // missing name that gives "2:userdata:nil", so the missing asset still takes up an argument.
  state->doString(R"(
    function onArray(...) arr = select("#", ...) .. ":" .. type((...)) .. ":" .. tostring(select(2, ...)) end
    function onAtlas(t) n = 0 for k, v in pairs(t) do n = n + 1 end hasA = t.a ~= nil end
    function onFail(...) failed = (select("#", ...) == 0) end
  )");
  rm->LoadPrefab("ui", Names{"panel", "gone"}, state->getFunction("onArray"));
  rm->LoadAtlasPrefab("ui", "sheet", state->getFunction("onAtlas"));
  rm->LoadPrefab("Bad", Names{"panel"}, state->getFunction("onFail"));
  // Reads a global as text, with an empty string for one that is not set yet. Booleans are handled
  // apart because lua_tostring returns null for them, and a std::string must not be built from
  // null. The pop keeps the stack level, which the lua_gettop check below relies on.
  auto global = [&](const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_isnil(L, -1) ? "" : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                                  : std::string(lua_tostring(L, -1)));
    lua_pop(L, 1);
    return v;
  };
  // The three loads may finish in any order, so the wait ends only when each function has left its
  // result.
  ASSERT_TRUE(FrameUntil([&] { return !global("arr").empty() && !global("n").empty() && !global("failed").empty(); }));
  EXPECT_EQ(global("arr"), "2:userdata:nil");
  // The table holds the sheet and its two sprites, keyed by name, which is why the script can test
  // t.a.
  EXPECT_EQ(global("n"), "3");
  EXPECT_EQ(global("hasA"), "true");
  EXPECT_EQ(global("failed"), "true");
  EXPECT_EQ(lua_gettop(L), 0);
  // LoadRes with no function starts nothing.
  const size_t before = rm->RunningCoroutineCount();
  rm->LoadRes("anything", nullptr);
  EXPECT_EQ(rm->RunningCoroutineCount(), before);
  // Disposed only after the three callbacks have arrived, as they call functions that live in this
  // state.
  state->Dispose();
}

// ---------------------------------------------------------------- per-owner references

TEST_F(ResMgr, OwnersKeepDeclineAndGiveBackTheirReferences) {
  // Two counts are compared throughout: h->RefCount is what this owner has recorded, and Count is
  // what the loader holds for the bundle.
  StartSample();
  auto h = ResHelper::Get();
  int calls = 0;
  // Makes a callback that counts its call and answers whether the owner keeps the reference. The
  // answer is captured by value because the parameter is gone by the time the load finishes,
  // whereas calls lives as long as the test.
  auto keep = [&](bool answer) {
    return [&, answer](const ResHelper::Objects&) {
      ++calls;
      return answer;
    };
  };
  h->AsyncLoadPrefab("ui", std::optional<std::string>("panel"), keep(false), nullptr);
  ASSERT_TRUE(Until(calls, 1));
  EXPECT_EQ(h->RefCount("ui"), 0);
  EXPECT_EQ(Count("ui"), 0);  // declined: given back at once

  h->AsyncLoadPrefab("ui", std::optional<std::string>("panel"), keep(true), nullptr);
  h->AsyncLoadPrefabs("ui", Names{"panel", "button"}, keep(true), nullptr);
  ASSERT_TRUE(Until(calls, 3));
  EXPECT_EQ(h->RefCount("ui"), 2);
  EXPECT_EQ(Count("ui"), 2);
  // The owner's record falls with each release, but the loader's count moves only when the record
  // reaches 0: it stays at 2 after the first call and drops to 1 after the second. The remaining
  // reference is given back through the manager below.
  h->UnloadPrefab("ui", false);
  EXPECT_EQ(h->RefCount("ui"), 1);
  EXPECT_EQ(Count("ui"), 2);
  h->UnloadPrefab("ui", false);
  EXPECT_EQ(h->RefCount("ui"), 0);
  EXPECT_EQ(Count("ui"), 1);
  h->UnloadPrefab("never", false);  // nothing recorded: nothing happens
  rm->UnloadAssetBundle("ui", false);

  h->AsyncLoadPrefab("ui", std::optional<std::string>(), keep(true), nullptr);
  h->AsyncLoadPrefab("ui", std::optional<std::string>(), keep(true), nullptr);
  ASSERT_TRUE(Until(calls, 5));
  EXPECT_EQ(Count("ui"), 2);
  // Put gives back as many references as the owner has recorded, here two at once, and empties the
  // record.
  ResHelper::Put(h);
  EXPECT_EQ(Count("ui"), 0);
  EXPECT_TRUE(h->resRef().empty());

  // Failures go to the failure callback with the names, and nothing is recorded.
  auto h2 = ResHelper::Get();
  std::string failedBundle;
  Names failedNames;
  h2->AsyncLoadPrefabs("Bad", Names{"p", "q"}, keep(true), [&](const std::string& b, const Names& n) {
    failedBundle = b, failedNames = n, ++calls;
  });
  // Starts as a real texture, so finding it null afterwards proves that the callback ran and
  // passed null. A texture load has no separate failure callback.
  Ref<OvyraEngine::Texture2D> tex(new OvyraEngine::Texture2D("x", 1, 1, {}));
  h2->AsyncLoadTexture("Bad", "tex", [&](const Ref<OvyraEngine::Texture2D>& t) { tex = t, ++calls; return true; });
  // The counter carries on from the five earlier callbacks, so 7 means that both failures have
  // been reported.
  ASSERT_TRUE(Until(calls, 7));
  EXPECT_EQ(failedBundle, "Bad");
  EXPECT_EQ(failedNames, (Names{"p", "q"}));
  EXPECT_FALSE(tex);
  EXPECT_TRUE(h2->resRef().empty());
  ResHelper::Put(h2);
}

TEST_F(ResMgr, OwnersKeepSpritesAndAudioByTheirNames) {
  StartSample();
  Util::sSpeRes = "tw";
  auto h = ResHelper::Get();
  int calls = 0;
  ResHelper::SpriteTable sprites;
  h->AsyncLoadSprites("ui", "sheet", [&](const ResHelper::SpriteTable& t) { sprites = t, ++calls; return true; },
                      nullptr);
  Ref<OvyraEngine::AudioClip> clip;
  h->AsyncLoadAudio("sound/hit.wav", true, [&](const Ref<OvyraEngine::AudioClip>& c) { clip = c, ++calls; return true; });
  ASSERT_TRUE(Until(calls, 2));
  // The table has three entries: the two sprites and the sheet itself.
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_TRUE(sprites.at("a"));
  EXPECT_FALSE(sprites.at("sheet"));  // the sheet's own texture has no sprite
  ASSERT_TRUE(clip);
  // The owner's record uses the names the owner asked for, while the loader counts the sound under
  // its variant name. Both must be followed when changing how a release finds its reference.
  EXPECT_EQ(h->RefCount("ui"), 1);
  EXPECT_EQ(h->RefCount("sound/hit.wav"), 1);
  EXPECT_EQ(Count("sound/tw/hit.wav"), 1);
  // A release by the owner's name reaches the variant's reference.
  h->UnloadPrefab("sound/hit.wav", true);
  EXPECT_EQ(Count("sound/tw/hit.wav"), 0);
  // The sound was released above, so Put has only the reference on "ui" left to give back.
  ResHelper::Put(h);
  EXPECT_TRUE(RLM::LoadedResources().empty());
}

TEST_F(ResMgr, WithoutAResourceManagerOwnersHearOfTheFailureAtOnce) {
  StartSample();
  // Takes the resource manager away after the bundles are in place, so the failures below come
  // from its absence and not from missing files.
  AppFacade::Shutdown();
  auto h = ResHelper::Get();
  int fails = 0, nulls = 0;
  // The success callback may be null, since only the failure callback is needed here. It adds 1
  // only if both the bundle and the asset name are the ones requested.
  h->AsyncLoadPrefab("ui", std::optional<std::string>("panel"), nullptr,
                     [&](const std::string& b, const std::optional<std::string>& n) { fails += b == "ui" && n == "panel"; });
  h->AsyncLoadSprites("ui", "sheet", nullptr, [&](const std::string&, const std::optional<std::string>&) { ++fails; });
  h->AsyncLoadAudio("sound/hit.wav", true, [&](const Ref<OvyraEngine::AudioClip>& c) { nulls += !c; return true; });
  // No frame has been stepped, so the answers came inside the calls. The audio load has no failure
  // callback and reports through its normal one with null.
  EXPECT_EQ(fails, 2);
  EXPECT_EQ(nulls, 1);
  EXPECT_GE(ErrorsContaining("ResHelper: there is no ResourceManager"), 3);
  EXPECT_TRUE(h->resRef().empty());
  EXPECT_TRUE(RLM::LoadedResources().empty());
}
