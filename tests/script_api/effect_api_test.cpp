// The script API's effect, music, animation-clip and drop functions, called from the sample
// scenario script (samples/scripts/Game/tests/EffectCalls.lua).
#include <string>
#include <vector>

#include "actors/ActorShowTables.h"
#include "engine/Animation.h"
#include "fx/EffectComponents.h"
#include "fx/EffectInstance.h"
#include "fx/SoundManager.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/script_api/world_api_fixture.h"
#include "tests/ui/float_tips.h"
#include "ui/UIPools.h"

namespace effect_api_test {

using namespace world_api_fixture;

// Calls the effect, sound and actor functions from script and checks what reaches the native
// objects. SetUp swaps the asset and clip loaders for recorders, so tests count requests in
// effectLoads and clipLoads while no load ever completes. Give passes a native object to the
// script as a global, and Instance brings an effect back from it. The sound manager is added here,
// so TearDown removes it before the base class takes the world down.
class EffectApi : public WorldApi {
 protected:
  void SetUp() override {
    Load("EffectCalls.lua");
    // Effect 100 of the sample table, and the loads it asks for.
    dir.Write("data/configs/effect/effect.csv", "Id:UInteger16,AssetBundleName,AssetName\n100,effect/common,Once\n");
    // The table is read again here because effect.csv has only just been written.
    rows->Load();
    // The scripts' effects and the local player's own go through two managers.
    for (EffectManager* m : {fxm.Get(), fx.Get()})
      m->loadAsset = [this](const std::string& ab, const std::string&,
                            std::function<void(const ResourceManager::Objects&)>) { effectLoads.push_back(ab); };
    sounds = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    // The callback is dropped, so no clip arrives and a test sees only the path that was asked
    // for.
    sounds->loadClip = [this](const std::string& path, bool, bool, const std::string&,
                              std::function<bool(Ref<AudioClip>)>) { clipLoads.push_back(path); };
    // Does nothing, as the recorder above never hands out a clip to release.
    sounds->releaseClip = [](const std::string&) {};
  }
  void TearDown() override {
    AppFacade::Instance()->RemoveManager(ManagerName::Sound);
    WorldApi::TearDown();
  }
  // The script sees the object under the global name.
  void Give(const char* name, Object* o) {
    Korvalith::KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
  // Gives null when the script returns nil, a value that is no effect, or fails, since an error
  // message is a string and not userdata. The pointer holds no reference of its own, and the stack
  // is put back to its old height.
  EffectInstance* Instance(const std::string& call) {
    const int top = lua_gettop(L);
    EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), 0) << lua_tostring(L, -1);
    auto* e = lua_isuserdata(L, -1) ? dynamic_cast<EffectInstance*>(Korvalith::KorvalithObject::checkObj(L, -1)) : nullptr;
    lua_settop(L, top);
    return e;
  }
  Ref<SoundManager> sounds;
  std::vector<std::string> effectLoads, clipLoads;
};

TEST_F(EffectApi, TheAngleTurnsTheForwardDirection) {
  // The turn is clockwise seen from above: 90 takes forward, +z, to +x, and -90 takes it to -x.
  // The comparison allows 1e-5 because the sine and cosine of these angles are not exact in
  // floating point.
  const struct {
    float angle;
    Vector3 dir;
  } cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {-90, {-1, 0, 0}}};
  for (const auto& c : cases) {
    EffectInstance* e = Instance("EffectCalls.Common(100, true, " + std::to_string(c.angle) + ")");
    ASSERT_TRUE(e) << c.angle;
    EXPECT_NEAR(e->EffectDir.x, c.dir.x, 1e-5) << c.angle;
    EXPECT_NEAR(e->EffectDir.z, c.dir.z, 1e-5) << c.angle;
  }
  EXPECT_FALSE(Instance("EffectCalls.Common(100, false, 0)")) << "a managed effect is not handed out";
  EXPECT_FALSE(Instance("EffectCalls.Common(9999, true, 0)")) << "no row";
}

TEST_F(EffectApi, APlayerEffectStaysWhereThePlayerStoodAtTheCall) {
  local->TF->SetPosition(Vector3(3, 1, 4));
  // The last argument raises the effect: the player stands at y 1, so 2 places it at y 3 with x
  // and z unchanged.
  EffectInstance* e = Instance("EffectCalls.OnPlayer(1, 100, 2)");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->parent.Get(), nullptr);
  const Vector3 placed = e->EffectOffset;
  EXPECT_EQ(placed, Vector3(3, 3, 4));
  // The player moves and a frame passes, so an effect that followed its player would have a new
  // offset by now.
  local->TF->SetPosition(Vector3(8, 1, 8));
  Frame();
  EXPECT_EQ(e->EffectOffset, placed);
  // Actor 20 does exist, so the null result comes from its type and not from a failed search.
  Add(20, ActorType::eMonster, Vector3(1, 0, 1));
  EXPECT_FALSE(Instance("EffectCalls.OnPlayer(20, 100, 0)")) << "a monster is no player";
}

TEST_F(EffectApi, MusicKeepsRunningForItsOwnNameAndUnsafeNamesAreRefused) {
  // The loads are a running total over all rows, so their order matters: only 'town' and 'field'
  // add one. The refused names hold a parent folder, a backslash, a leading slash and an embedded
  // zero byte, each escaped once for C++ and once for Lua.
  struct Case {
    const char* name;
    size_t loads;
    bool refused;
  } cases[] = {
      {"'town'", 1, false},       {"'town'", 1, false},  // the same music: no restart
      {"''", 1, false},           {"nil", 1, false},     // nothing: the music plays on
      {"'../town'", 1, true},     {"'a\\\\b'", 1, true}, {"'/etc/town'", 1, true},
      {"'to\\0wn'", 1, true},     {"'field'", 2, false},
  };
  for (const Case& c : cases) {
    log.Clear();
    Run(std::string("EffectCalls.Music(") + c.name + ")");
    EXPECT_EQ(clipLoads.size(), c.loads) << c.name;
    EXPECT_EQ(log.Contains("leaves the package"), c.refused) << c.name;
  }
  // The music counts as present although its clip never arrived, so stopping it has something to
  // clear.
  ASSERT_TRUE(sounds->bgm());
  Run("Export2Lua.StopBgSound()");
  EXPECT_FALSE(sounds->bgm());
}

TEST_F(EffectApi, AClipRestartsFromZeroAndUnknownNamesDoNothing) {
  Ref<GameObject> go = GameObject::Create("model");
  Ref<Animation> anim = go->AddComponent<Animation>();
  anim->AddClip(new AnimationClip("Run", 2), "Run");
  anim->AddClip(new AnimationClip("Idle", 1), "Idle");
  Give("anim", anim.Get());
  Run("Export2Lua.PlayAnima(anim, 'Run')");
  EXPECT_TRUE(anim->IsPlaying("Run"));
  // Moves the clip away from its start, so the 0 below can only come from the restart.
  anim->State("Run")->time = 1.2f;
  Run("Export2Lua.RePlayAnimation(anim, 'Run')");
  EXPECT_FLOAT_EQ(anim->State("Run")->time, 0);
  EXPECT_TRUE(anim->IsPlaying("Run"));
  Run("Export2Lua.PlayAnima(anim, 'Jump') Export2Lua.RePlayAnimation(anim, 'Jump')");
  EXPECT_TRUE(anim->IsPlaying("Run")) << "an unknown name changes nothing";
  log.Clear();
  // A clip named Idle exists, so cutting the path down to its last part would have switched to it.
  // The whole name is refused instead and Run plays on.
  Run("Export2Lua.PlayAnima(anim, '../Idle')");
  EXPECT_TRUE(log.Contains("leaves the package"));
  EXPECT_TRUE(anim->IsPlaying("Run"));
}

TEST_F(EffectApi, FlyingToThePlayerNeedsAUnitOfDistanceAndTheActorIsHiddenAnyway) {
  Monster* near = Add(20, ActorType::eMonster, Vector3(0.5f, 0, 0));
  Monster* far = Add(21, ActorType::eMonster, Vector3(4, 0, 0));
  Run("Export2Lua.AddEffectFlyToPlay(20, 100)");
  EXPECT_FALSE(near->IsVisible());
  EXPECT_TRUE(effectLoads.empty()) << "under 1 unit nothing plays";
  Run("Export2Lua.AddEffectFlyToPlay(21, 100)");
  EXPECT_FALSE(far->IsVisible());
  EXPECT_EQ(effectLoads.size(), 1u);
  // A position can stand in place of an actor id. This one is only about 0.28 from the origin,
  // under the 1 unit needed, so it adds no request.
  Run("Export2Lua.AddEffectFlyToPlay(Vector3(0.2, 0, 0.2), 100)");
  EXPECT_EQ(effectLoads.size(), 1u);
  // This point is far enough away, but the load asked for by monster 21's effect never completes
  // here. The new effect waits for the same bundle and the count stays 1.
  Run("Export2Lua.AddEffectFlyToPlay(Vector3(5, 0, 5), 100)");
  EXPECT_EQ(effectLoads.size(), 1u) << "the effect's bundle is loading already";
}

TEST_F(EffectApi, EffectControlsShowForTheirNamesOrTheOtherWayRound) {
  Ref<GameObject> model = GameObject::Create("model");
  Ref<GameObject> child = GameObject::Create("glow");
  child->transform()->SetParent(model->transform());
  Ref<EffectAnimaControl> control = child->AddComponent<EffectAnimaControl>();
  control->animaNames = {"Attack"};
  Give("model", model.Get());
  // The child is active when the name being listed equals visibleFlag. With the flag false, Attack
  // is listed and hides it, while Idle is not listed and shows it.
  for (const auto& [flag, name, active] : {std::tuple{true, "Attack", true}, std::tuple{true, "Idle", false},
                                           std::tuple{false, "Attack", false}, std::tuple{false, "Idle", true}}) {
    control->visibleFlag = flag;
    Run(std::string("Export2Lua.ProcessEffectVisible(model, '") + name + "')");
    EXPECT_EQ(child->activeSelf(), active) << flag << " " << name;
  }
}

TEST_F(EffectApi, PickAllDropCountsByItemAndBagAndForbiddenIdsChangeOnce) {
  // The earlier state has no drops at all, so the first PickAll below must give an empty table and
  // not nil.
  local->SetPickUpTypes("1");
  EXPECT_EQ(Eval("EffectCalls.PickAll()"), "") << "an empty table when none qualifies";
  DropObj* a = Drop(60, Vector3(1, 0, 0));
  DropObj* b = Drop(61, Vector3(0.5f, 0, 0.5f));
  DropObj* c = Drop(62, Vector3(6, 0, 0));
  a->ConfigBigId = 5001;
  b->ConfigBigId = 5001;
  // Drops 60 and 61 share item 5001 and are counted together as 2. Drop 62 lies 6 units out and is
  // left alone.
  EXPECT_EQ(Eval("EffectCalls.PickAll()"), "5001=2") << "within the drops' pick-up distance";
  // Full to not full frees every drop's picked state (one within reach is picked again at
  // once); not full again changes nothing.
  c->_picked = true;
  // Filling the bag does not touch the picked state; only the change back to not full frees it.
  Run("Export2Lua.SetBagFull(true)");
  EXPECT_TRUE(c->IsPicked());
  // Discards the calls recorded so far, so the pick order found below must come from the bag
  // change.
  Calls();
  Run("Export2Lua.SetBagFull(false)");
  EXPECT_FALSE(c->IsPicked());
  EXPECT_NE(Calls().find("PlayerPickDrop(60)"), std::string::npos);
  c->_picked = true;
  Run("Export2Lua.SetBagFull(false)");
  EXPECT_TRUE(c->IsPicked());
  // Adding the same id twice keeps a single entry.
  Run("Export2Lua.AddPlayerForbitAckMonId(7) Export2Lua.AddPlayerForbitAckMonId(7)");
  EXPECT_EQ(local->forbitAckMonId.size(), 1u);
  EXPECT_TRUE(local->IsMonsterForbitAck(7));
  Run("Export2Lua.ClearPlayerForbitAckMonId()");
  EXPECT_TRUE(local->forbitAckMonId.empty());
}

TEST_F(EffectApi, TheModelActionIsTheNameInTheTopValuesRow) {
  ActorModelDataProvider models;
  ActorModelData dance;
  dance.Id = 3;
  dance.sActionName = "Dance";
  models.Add(dance);
  ActorModelData plain;
  plain.Id = 1;
  models.Add(plain);
  // The provider points at a local table until the saved pointer is put back at the end. The
  // checks between are all EXPECT, which do not leave the test early, so the restore is reached
  // even when one fails.
  ActorModelDataProvider* const saved = std::exchange(DataManager::actorModelDataProvider, &models);
  // 4294967299 is 2^32 + 3, which cut to 32 bits would be 3 and wrongly find Dance. With 'x' on
  // top the id reads as 0, and the table has no such row.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"EffectCalls.ModelAction(3)", "1:Dance"},
      {"EffectCalls.ModelAction(3.9)", "1:Dance"},       // truncated
      {"EffectCalls.ModelAction('x', 3)", "1:Dance"},    // the top value counts
      {"EffectCalls.ModelAction(3, 'x')", "0:nil"},      // which reads as 0 here
      {"EffectCalls.ModelAction(1)", "0:nil"},           // an empty cell
      {"EffectCalls.ModelAction(99)", "0:nil"},          // no row
      {"EffectCalls.ModelAction(-1)", "0:nil"},
      {"EffectCalls.ModelAction(4294967299)", "0:nil"},  // no model id at all
      {"EffectCalls.ModelAction()", "0:nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  DataManager::actorModelDataProvider = nullptr;
  EXPECT_EQ(Eval("EffectCalls.ModelAction(3)"), "0:nil") << "no table";
  DataManager::actorModelDataProvider = saved;
}

// The count is a byte and the voice a 16-bit id, the experience a whole number: each keeps
// what its type keeps, and the bubble and the tip show that.
TEST_F(EffectApi, TalkAndExperienceTakeTheirArgumentsNarrowed) {
  Monster* m = Add(20, ActorType::eMonster, Vector3(2, 0, 2));
  Run("Export2Lua.ActorSay(20, 'hi', 2.5, 1, 300, 65537)");
  TalkController* talk = m->GetTalkController(false);
  ASSERT_TRUE(talk);
  EXPECT_TRUE(talk->Saying());
  EXPECT_EQ(talk->content, "hi");
  EXPECT_FLOAT_EQ(talk->sayTime, 2.5f);
  EXPECT_EQ(talk->sayCount, 43) << "300 as a byte is 44 displays: 43 after this one";
  // 65537 keeps its low 16 bits, 65537 - 65536 = 1, and the clip path shows that id padded to five
  // digits.
  EXPECT_EQ(talk->saySoundId, 1);
  EXPECT_EQ(clipLoads, std::vector<std::string>{"sound/other/00001.ogg"});
  Run("Export2Lua.ActorSay(99, 'nobody', 1, 1, 1, 2)");
  EXPECT_EQ(clipLoads.size(), 1u) << "no actor, no bubble";

  // Fractions are cut toward zero: -2.7 gives -2, where rounding down would give -3.
  for (const auto& [exp, shown] : {std::pair{"2.7", int64_t{2}}, std::pair{"-2.7", int64_t{-2}}}) {
    // Old tips are removed in each round, so the single tip found is the one this call made.
    float_tips::Clear();
    Run(std::string("Export2Lua.ShowPlayerExp(") + exp + ")");
    const std::vector<PanelFloatTip*> tips = float_tips::Live();
    ASSERT_EQ(tips.size(), 1u) << exp;
    EXPECT_EQ(tips[0]->mType, FloatTipType::eExp) << exp;
    EXPECT_EQ(tips[0]->mNumber, shown) << exp;
    EXPECT_EQ(tips[0]->mNumTextType, NumTextType::eGreen) << exp;
  }
  float_tips::Clear();
  ActorMgr::localPlayer = nullptr;
  // Without a local player the call does nothing and raises no error. The list was cleared just
  // before, so an empty one proves it.
  Run("Export2Lua.ShowPlayerExp(5)");
  EXPECT_TRUE(float_tips::Live().empty());
}

}  // namespace effect_api_test
