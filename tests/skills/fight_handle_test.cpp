// What due time points show: effects and their load-time settings, sounds and their limit,
// camera shakes and clips of the local player only, control loss, the self-move, cast bars,
// conditions and hit effects, and the server's world and trace effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/Facade.h"
#include "tests/fx/effect_loads.h"
#include "tests/support/LogCapture.h"
#include "framework/ManagerName.h"
#include "control/AttachCamera.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "engine/core/Boxed.h"
#include "engine/Renderer.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "engine/Material.h"
#include "skills/Bullet.h"
#include "skills/FightHandle.h"
#include "skills/SkillModelGhost.h"
#include "skills/SkillTimePoint.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillContext;
using Game::Skill::SkillShareContext;

// A row of the action language with its code's declared parameter types.
std::unique_ptr<SkillTimePoint> Point(const std::string& code, const std::vector<std::string>& values) {
  // The code must stand in the action table or the condition table, because the parameter types
  // are read from the condition entry whenever no action is found. Actions are looked up first, so
  // a code present in both gives an action row.
  auto tp = std::make_unique<SkillTimePoint>();
  const SkillTimePointParams* p = SkillTimePointConverter::Instance().FindAction(code);
  const SkillTimePointConditionParams* cond = p ? nullptr : SkillTimePointConverter::Instance().FindCondition(code);
  EXPECT_TRUE(p || cond) << code;
  const std::vector<std::string>& types = p ? p->paramList : cond->paramList;
  tp->actionType = p ? static_cast<uint32_t>(p->actionType) : static_cast<uint32_t>(cond->actionType);
  // Values count from 1 in the row and from 0 here, so values[0] becomes Value(1). Strings beyond
  // the declared types are dropped, and with fewer strings the remaining row values keep what
  // construction gave them.
  for (size_t i = 0; i < values.size() && i < types.size(); ++i)
    *tp->Value(static_cast<int>(i) + 1) = SkillTimePointConverter::StrConvertValue(types[i], values[i]);
  return tp;
}

// Fixture that puts real effect and sound managers behind the facade but replaces their loaders
// with recorders. A test can therefore look at an effect before its asset arrives, complete the
// load itself, and read which sound files were asked for. A camera rig stands in the scene for the
// shake and clip rows.
class Presentation : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The facade's managers, which the handlers fetch by name; the actors share them.
    gm = GameObject::Create("GameManager");
    fx = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    // Each load only parks its callback, so an effect instance stays without its object until
    // ArriveAll runs the callbacks.
    fx->loadAsset = [this](const std::string&, const std::string&,
                           std::function<void(const ResourceManager::Objects&)> done) {
      loads.push_back(std::move(done));
    };
    sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    // Only the file name is kept and the callback is dropped, so no clip ever arrives. What the
    // tests see in the play count therefore comes from the request alone.
    sound->loadClip = [this](const std::string&, bool, bool, const std::string& name,
                             std::function<bool(Ref<AudioClip>)>) { sounds.push_back(name); };
    sound->SetMaxPlayCount(5);
    rig = GameObject::Create("CameraRoot");
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // The camera hangs below the root that carries AttachCamera, so handlers that start from
    // LogicManager::cameraRoot have both the rig and a camera to work on.
    cam->transform()->SetParent(rig->transform(), false);
    follow = rig->AddComponent<AttachCamera>();
    LogicManager::cameraRoot = rig;
    share = MakeRef<PostureSkillShareContext>();
    Frame();
  }
  void TearDown() override {
    // cameraRoot is static and outlives the fixture, so it is reset here to keep this test's rig
    // from reaching the next test.
    LogicManager::cameraRoot = nullptr;
    loads.clear();
    BattleFixture::TearDown();
  }

  // Runs one row through the effect entry and hands back its result, which the tests expect to be
  // 0 for most rows and 1 for a self-move of the local player. Without a target the sponsor stands
  // in for it, so the handler never gets null from here.
  int32_t Run(const std::string& code, const std::vector<std::string>& values, CustomActor* sponsor,
              CustomActor* target = nullptr) {
    rows.push_back(Point(code, values));
    Ref<SkillContext> c = MakeRef<SkillContext>();
    // EIP is set from a raw pointer, so the row has to stay in rows for as long as the context may
    // be used. Growth of the vector moves the unique_ptrs but not the points they own.
    c->EIP = rows.back().get();
    // All contexts of a test use the same share, which is how a TargetPos or TargetId set by the
    // test reaches the rows it runs later.
    c->SetShareContext(share.Get());
    contexts.push_back(c);
    return FightHandle::TakeSkillTimePointEffect(c.Get(), sponsor, target ? target : sponsor);
  }
  // Every live instance of the effect manager's pool.
  std::vector<EffectInstance*> Instances() const {
    // Walks the used list of each pooled effect, so instances whose asset is still loading are
    // found as well.
    std::vector<EffectInstance*> out;
    for (const auto& [bundle, byName] : fx->pool())
      for (const auto& [name, effect] : byName)
        for (EffectInstance* i = effect->used.First(); i; i = EffectList::Next(i)) out.push_back(i);
    return out;
  }
  // Completes every pending effect load with a looping particle template.
  void ArriveAll() { effect_loads::ArriveAll(loads); }
  // Start time and amplitude must both be non-zero, so a half-set shake does not count as armed.
  bool ShockArmed() const { return follow->m_shock_start_time != 0 && follow->m_shock_amp != 0; }

  Ref<GameObject> gm;
  Ref<SoundManager> sound;
  Ref<GameObject> rig;
  Ref<AttachCamera> follow;
  Ref<PostureSkillShareContext> share;
  // Owns the points that the contexts refer to through EIP.
  std::vector<std::unique_ptr<SkillTimePoint>> rows;
  std::vector<Ref<SkillContext>> contexts;
  // Effect loads still waiting for their objects; TearDown drops them uncalled.
  std::vector<std::function<void(const ResourceManager::Objects&)>> loads;
  std::vector<std::string> sounds;
};

TEST_F(Presentation, CameraRowsPlayOnlyForTheLocalPlayer) {
  const std::string bundle = "Props/Art/Fx/Character/Skill/Animation";
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("sc00005", 2.0f);
  // The clip goes into the camera's clip table and, below, into the Animation as well, since
  // IsPlaying is asked of the Animation. Row value 5 stands for the name sc00005: the id is padded
  // to five digits.
  follow->clips[bundle]["sc00005"] = clip;
  Animation* anim = follow->camera ? follow->camera->gameObject()->GetComponent<Animation>().Get() : nullptr;
  ASSERT_TRUE(anim);
  anim->AddClip(clip.Get(), "sc00005");
  auto* monster = Add(2);
  // A player who is not the local one, which shows that the actor type alone does not open the
  // camera rows.
  auto* other = Add<Player>(3, ActorType::ePlayer);
  for (CustomActor* a : std::vector<CustomActor*>{monster, other}) {
    EXPECT_EQ(Run("SC", {"0.5", "0.3", "20"}, a), 0);
    EXPECT_EQ(Run("CM", {"5"}, a), 0);
    EXPECT_FALSE(ShockArmed());
    EXPECT_FALSE(anim->IsPlaying("sc00005"));
  }
  // The local player joins only after the refusals were checked, so shake and clip state were
  // still untouched at that point.
  auto* me = AddLocal(1);
  Run("SC", {"0.5", "0.3", "20"}, me);
  EXPECT_FLOAT_EQ(follow->m_shock_time, 0.5f);
  EXPECT_FLOAT_EQ(follow->m_shock_amp, 0.3f);
  EXPECT_FLOAT_EQ(follow->m_shock_freq, 20);
  Run("CM", {"5"}, me);
  EXPECT_TRUE(anim->IsPlaying("sc00005"));
}

TEST_F(Presentation, EffectRowsPlaceWhereTheirRowsSay) {
  auto* sponsor = Add(2, ActorType::eMonster, Vector3(10, 0, 10));
  auto* target = Add(3, ActorType::eMonster, Vector3(14, 0, 10));
  sponsor->TF->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x: "right" is -z
  share->TargetPos = Vector3(20, 0, 20);
  // A null parent means the effect stands free in the world and the offset is a world position;
  // otherwise the offset is measured from the parent. With the sponsor facing +x, the ES row's 1
  // right and 2 forward become -1 in z and +2 in x, hence (2, 0, -1). The EW row's 3 forward from
  // (10, 0, 10) gives (13, 0, 10), while a 1 as its fourth value starts from share->TargetPos
  // instead.
  struct Case {
    const char* what;
    std::string code;
    std::vector<std::string> values;
    CustomActor* target;
    Transform* parent;
    Vector3 offset;
  } cases[] = {
      {"ET on the target", "ET", {"50"}, target, target->TF, Vector3()},
      {"ET without a search plays on the sponsor", "ET", {"50"}, nullptr, sponsor->TF, Vector3()},
      {"ES turned by the sponsor", "ES", {"50", "1", "2", "1", "1", "0"}, nullptr, sponsor->TF, Vector3(2, 0, -1)},
      {"EW at the sponsor", "EW", {"50", "0", "3", "0", "1", "1", "0"}, nullptr, nullptr, Vector3(13, 0, 10)},
      {"EW at the cast's target point", "EW", {"50", "0", "0", "1", "1", "1", "0"}, nullptr, nullptr,
       Vector3(20, 0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Instances of earlier cases may still be live, so the new one is found as the difference
    // between the two lists.
    const auto before = Instances();
    EXPECT_EQ(Run(c.code, c.values, sponsor, c.target), 0);
    std::vector<EffectInstance*> live;
    for (EffectInstance* i : Instances())
      if (std::find(before.begin(), before.end(), i) == before.end()) live.push_back(i);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->EffectTarget.Get(), c.parent);
    EXPECT_NEAR((live[0]->EffectOffset - c.offset).magnitude(), 0, 1e-4f);
  }
}

TEST_F(Presentation, LoadTimeSettingsOfRowsAndServerEffects) {
  auto* sponsor = Add(2, ActorType::eMonster, Vector3(0, 0, 0));
  auto* target = Add(3, ActorType::eMonster, Vector3(5, 0, 0));
  // Reads the loaded object, so it may be called only after ArriveAll has given the instance one.
  auto scaleOf = [](EffectInstance* i) { return i->obj->transform()->localScale().x; };
  // A server world effect sets what it is given, 0 included.
  FightHandle::TakeWorldEffectByParam(sponsor, target, 50, 0, 0, 1, 0, 0, 0);
  ASSERT_EQ(Instances().size(), 1u);
  EXPECT_NEAR((Instances()[0]->EffectOffset - Vector3(5, 0, 0)).magnitude(), 0, 1e-4f);
  ArriveAll();
  EXPECT_FLOAT_EQ(scaleOf(Instances()[0]), 0);
  Instances()[0]->__Discard();
  // A server trace effect keeps the instance's scale for 0.05 and sets it above 0.1.
  for (float s : {0.05f, 0.5f}) {
    SCOPED_TRACE(s);
    const size_t before = fx->TraceCount();
    FightHandle::TakeTraceEffectByParam(sponsor, nullptr, 10, 51, 0, 4, s, 1);
    EXPECT_EQ(fx->TraceCount(), before + 1);
    ArriveAll();
    EffectInstance* last = nullptr;
    for (EffectInstance* i : Instances()) last = i;
    ASSERT_TRUE(last && Alive(last->obj));
    // A scale of 0.05 lies below the threshold and leaves the template's 1, while 0.5 lies above
    // it and is applied.
    EXPECT_FLOAT_EQ(scaleOf(last), s > 0.1f ? s : 1);
  }
  // "ES" sets scale, alpha and end time once loaded.
  Run("ES", {"50", "0", "0", "2", "0.5", "3"}, sponsor);
  ArriveAll();
  // The parent tells this instance from any trace effects of the rounds before: only the ES effect
  // hangs on the sponsor.
  EffectInstance* es = nullptr;
  for (EffectInstance* i : Instances())
    if (i->EffectTarget.Get() == sponsor->TF) es = i;
  ASSERT_TRUE(es);
  EXPECT_FLOAT_EQ(es->scale, 2);
  EXPECT_FLOAT_EQ(es->alpha, 0.5f);
  // endTime is a point on the game clock, not a duration. No frame runs between the load and this
  // check, so now + 3 is exact but for rounding.
  EXPECT_NEAR(es->endTime, Time::time() + 3, 1e-4f);
}

TEST_F(Presentation, TraceRowsAndTheRowsThatShowNothing) {
  auto* sponsor = Add(2, ActorType::eMonster, Vector3(0, 0, 0));
  auto* target = Add(3, ActorType::eMonster, Vector3(0, 0, 6));
  struct Case {
    const char* what;
    std::string code;
    std::vector<std::string> values;
    // Expected number of new traces, and equally of new effect instances, since a row that starts
    // no flight must not leave an effect behind either.
    size_t traces;
  } cases[] = {
      {"ST flies to the target", "ST", {"10", "50", "0", "0"}, 1},
      {"te to its end point", "te", {"10", "50", "0", "3"}, 1},
      {"te with both offsets 0 ends where it starts", "te", {"10", "50", "0", "0"}, 0},
      {"te at speed 0", "te", {"0", "50", "0", "3"}, 0},
      {"EE", "EE", {}, 0},
      {"SB", "SB", {}, 0},
      {"EB", "EB", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Traces of earlier cases can still be flying, so both numbers are compared as growth. The
    // counts are unsigned: a drop would wrap to a huge value and fail the check.
    const size_t before = fx->TraceCount(), live = Instances().size();
    EXPECT_EQ(Run(c.code, c.values, sponsor, target), 0);
    EXPECT_EQ(fx->TraceCount() - before, c.traces);
    EXPECT_EQ(Instances().size() - live, c.traces);
  }
}

TEST_F(Presentation, SoundsAndTheirLimit) {
  auto* me = AddLocal(1, Vector3(0, 0, 0));
  auto* monster = Add(2, ActorType::eMonster, Vector3(3, 0, 0));
  // The id is padded to five digits to form the file name, so 7 asks for 00007.wav.
  Run("AT", {"7"}, monster, me);
  EXPECT_EQ(sounds, (std::vector<std::string>{"00007.wav"}));
  Run("AS", {"123", "0", "0", "0"}, monster);
  EXPECT_EQ(sounds.back(), "00123.wav");
  // Out-of-range ids cannot make a five-digit name: logged, nothing played.
  const int count = sound->GetCurrentPlayCount();
  // 100000 is the smallest id with six digits.
  Run("AT", {"100000"}, monster, me);
  EXPECT_EQ(sound->GetCurrentPlayCount(), count);
  EXPECT_FALSE(BattleErrors().empty());
  // At the maximum play count only the local player's group is heard.
  sound->SetMaxPlayCount(sound->GetCurrentPlayCount());
  // The local player is the target here and the sound is still refused: being hit does not lift
  // the limit, the sponsor's group does.
  Run("AT", {"8"}, monster, me);
  EXPECT_EQ(sound->GetCurrentPlayCount(), count);
  monster->GroupId = 1;  // now of the local player's group
  Run("AT", {"9"}, monster, me);
  Run("AS", {"10", "0", "0", "0"}, me);
  // Both requests were counted although the limit was already reached: 9 from the monster now in
  // the player's group, 10 from the player himself.
  EXPECT_EQ(sound->GetCurrentPlayCount(), count + 2);
  EXPECT_EQ(sounds.back(), "00010.wav");
}

TEST_F(Presentation, ControlLossSparesTheLocalPlayersPostureAndAction) {
  auto* me = AddLocal(1);
  auto* monster = Add(2);
  SkillPosture* p = AddPosture(1, 10, 0, {{1, Level(2)}});
  for (CustomActor* target : std::vector<CustomActor*>{me, monster}) {
    SCOPED_TRACE(target->globalId());
    // The recorded calls live in the Fighter template, whose base differs between the two actors,
    // so each needs its own cast.
    auto* calls = target == me ? &static_cast<Fighter<LocalPlayer>*>(target)->calls
                               : &static_cast<Fighter<Monster>*>(target)->calls;
    target->battleModule->StartAttack(*p->GetLevel(1), Vector3(0, 0, 1), 0, 1);
    Frame();
    // Without a running posture the check after the row would pass for the monster even if the row
    // interrupted nothing.
    ASSERT_TRUE(target->battleModule->GetCurrentPosture());
    // The attack may have recorded calls of its own; only those caused by the control loss row are
    // to be judged.
    calls->clear();
    // The first two values are milliseconds: 1500 locks movement for 1.5 s and 800 locks skills
    // for 0.8 s. Both locks hold for the local player too; he is spared only the broken posture
    // and the hurt action.
    Run("OT", {"1500", "800", "1", "1"}, monster, target);
    EXPECT_EQ(target->battleModule->GetCurrentPosture() != nullptr, target == me);
    BattleModule* b = target->battleModule.Get();
    EXPECT_NEAR(b->StateEndTime(BattleState::eCanNotMove), Time::time() + 1.5f, 1e-4f);
    EXPECT_NEAR(b->StateEndTime(BattleState::eCanNotUseSkill), Time::time() + 0.8f, 1e-4f);
    EXPECT_TRUE(b->GetState(BattleState::eCanNotMove));
    bool hurt = false;
    for (const auto& c : *calls) hurt |= c.rfind("set Hurt ", 0) == 0;
    EXPECT_EQ(hurt, target == monster);
  }
}

class SelfMove : public Presentation {
 protected:
  // The move's time from the lock it sets, and where the player is bound.
  float LockTime(CustomActor* a) const {
    // The lock lasts as long as the move, distance divided by speed, so the tests can tell the
    // distance granted from this time.
    return a->battleModule->StateEndTime(BattleState::eCanNotMove) - Time::time();
  }
};

TEST_F(SelfMove, OnlyTheLocalPlayerMovesAndAKeptDistanceStopsIt) {
  auto* monster = Add(2, ActorType::eMonster, Vector3(5, 0, 5));
  EXPECT_EQ(Run("SM", {"4", "8", "0"}, monster), 0);
  EXPECT_FALSE(monster->IsMoving());
  auto* me = AddLocal(1, Vector3(5, 0, 1));
  share->TargetId = 2;  // 4 units ahead
  // The values are distance, speed and kept distance. The target is 4 away and 4 must be kept, so
  // no way is left; the row still returns 1 for the local player, while the monster's gave 0.
  EXPECT_EQ(Run("SM", {"6", "8", "4"}, me), 1);
  EXPECT_FALSE(me->IsMoving());
  // Nearer than the target less the kept distance: only up to that distance.
  EXPECT_EQ(Run("SM", {"6", "8", "1"}, me), 1);
  // The room is 4 - 1 = 3, less than the 6 asked for, and at speed 8 that takes 0.375 s.
  EXPECT_NEAR(LockTime(me), 3.0f / 8, 1e-3f);
}

TEST_F(SelfMove, WithoutATargetAlongTheFacingCutAtABlockedCell) {
  auto plan = OvyraTest::FlatPlan(16, 16);
  plan.Block(6, 1);
  LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  auto* me = AddLocal(1, Vector3(1.5f, 0, 1.5f));
  me->TF->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  // From x = 1.5 the full 8 units would end at 9.5, beyond the blocked cell, so the move is cut to
  // 5.5 - 1.5 = 4 units, or 2 s at speed 2.
  EXPECT_EQ(Run("SM", {"8", "2", "0"}, me), 1);
  // The last free cell before x = 6 is x = 5: its centre 5.5 is 4 units away.
  EXPECT_NEAR(LockTime(me), 4.0f / 2, 1e-3f);
  // A free line keeps the whole distance; a zero speed moves nothing and is logged.
  me->battleModule->ClearState();
  me->TF->SetRotation(Quaternion::Euler(0, 0, 0));
  // The first move and its lock are cleared before the next row; a remaining 2 s lock could
  // otherwise hide the 1.5 s expected below.
  me->StopMove(true);
  Run("SM", {"3", "2", "0"}, me);
  EXPECT_NEAR(LockTime(me), 1.5f, 1e-3f);
  me->battleModule->ClearState();
  me->StopMove(true);
  // Emptied so that the single error counted at the end can only come from the zero-speed row.
  errors.clear();
  EXPECT_EQ(Run("SM", {"3", "0", "0"}, me), 1);
  EXPECT_FALSE(me->battleModule->GetState(BattleState::eCanNotMove));
  EXPECT_EQ(BattleErrors().size(), 1u);
}

TEST_F(Presentation, ConditionsGroupChecksAndHitEffects) {
  auto* sponsor = Add(2);
  auto* target = Add(3, ActorType::eMonster, Vector3(1, 0, 0));
  // Counterpart of Run for conditions, with the sponsor also passed as target. Row and context
  // stay at the back of their vectors, where the group check further down picks up the last pair.
  auto cond = [&](const std::string& code, const std::string& value) {
    rows.push_back(Point(code, {value}));
    Ref<SkillContext> c = MakeRef<SkillContext>();
    c->EIP = rows.back().get();
    c->SetShareContext(share.Get());
    contexts.push_back(c);
    return FightHandle::TakeSkillTimePointCondition(c.Get(), sponsor, sponsor);
  };
  EXPECT_FALSE(cond("TF", "0"));  // no values at all
  // Index 0 holds a value and index 1 a NaN, which stands for a value that is not there. TF takes
  // its parameter as the index, so 0 passes while 1 and 7 fail.
  sponsor->valueModule->values = std::vector<float>{1.5f, std::nanf("")};
  EXPECT_TRUE(cond("TF", "0"));
  EXPECT_FALSE(cond("TF", "1"));  // absent
  EXPECT_FALSE(cond("TF", "7"));  // beyond the values
  EXPECT_FALSE(cond("LC", "0"));
  EXPECT_FALSE(FightHandle::TakeSkillTimePointGroupCheck(contexts.back().Get(), rows.back().get(), sponsor, target));

  Ref<SkillContext> c = MakeRef<SkillContext>();
  c->SetShareContext(share.Get());
  // The context was given no row: the effect id comes from the share, where 0 means no hit effect.
  FightHandle::TakSkillTimePointTargetHitEffect(c.Get(), sponsor, target);
  EXPECT_TRUE(Instances().empty());  // hit effect 0
  share->nTargetHitEffectId = 50;
  FightHandle::TakSkillTimePointTargetHitEffect(c.Get(), sponsor, sponsor);
  EXPECT_TRUE(Instances().empty());  // never on the sponsor
  FightHandle::TakSkillTimePointTargetHitEffect(c.Get(), sponsor, target);
  ASSERT_EQ(Instances().size(), 1u);
  EXPECT_EQ(Instances()[0]->EffectTarget.Get(), target->TF);
}

TEST_F(Presentation, CountedEffectsStopAtTheLiveEffectLimit) {
  auto* sponsor = Add(2);
  const int32_t saved = EffectManager::nMaxUseTotolEffect;
  // The limit is set to the number in use at this moment, so not one more fits, whatever that
  // number is.
  EffectManager::nMaxUseTotolEffect = EffectManager::nUseTotolEffect;
  Run("ET", {"50"}, sponsor);
  Run("EW", {"50", "0", "0", "0", "1", "1", "0"}, sponsor);
  EXPECT_TRUE(Instances().empty());
  // The limit is static and must be put back for later tests. The check above is an EXPECT, so
  // this line runs even when it fails. The same ET row then succeeds, which shows that the limit
  // alone held it back.
  EffectManager::nMaxUseTotolEffect = saved;
  Run("ET", {"50"}, sponsor);
  EXPECT_EQ(Instances().size(), 1u);
}

TEST_F(Presentation, TheManagersAreFetchedAgainOnceGone) {
  EXPECT_EQ(FightHandle::effMgr(), fx.Get());
  EXPECT_EQ(FightHandle::soundMgr(), sound.Get());
  // The handle has already returned this manager once, so a pointer it kept would now be stale;
  // the next call has to find the new one.
  EngineObject::DestroyImmediate(fx.Get());
  Ref<EffectManager> fresh = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
  EXPECT_EQ(FightHandle::effMgr(), fresh.Get());
}

}  // namespace

namespace {

// A model with skinned children named as given, each with a material of its own shader.
Ref<GameObject> Model(const std::vector<std::string>& children) {
  Ref<GameObject> model = GameObject::Create("model");
  for (const std::string& name : children) {
    Ref<GameObject> c = GameObject::Create(name);
    c->transform()->SetParent(model->transform(), false);
    Ref<SkinnedMeshRenderer> r = c->AddComponent<SkinnedMeshRenderer>();
    // One material per child, so a change to one renderer's material cannot show on another.
    Ref<Material> m = MakeRef<Material>(Shader::Named("Ombervale/Character").Get());
    // The colour serves as a mark: finding its green of 0.3 on the ghost's material shows that the
    // properties were copied along.
    m->SetColor("_Color", Color(0.2f, 0.3f, 0.4f, 1));
    r->SetSharedMaterial(m.Get());
  }
  return model;
}

TEST_F(Presentation, GhostTrailsUseTheCombinedOrTheBodyRenderer) {
  for (const char* s : {"Ombervale/CharacterTransparent", "Ombervale/CharacterCombineTransparent"}) Shader::AddKnown(s);
  struct Case {
    // The combined renderer wins where both exist, body alone is the fallback, and a model with
    // neither gets no ghost component.
    std::vector<std::string> children;
    const char* source;  // null: no ghost
    const char* shader;
  } cases[] = {
      {{"body", "combined"}, "combined", "Ombervale/CharacterCombineTransparent"},
      {{"body"}, "body", "Ombervale/CharacterTransparent"},
      {{"weapon"}, nullptr, nullptr},
  };
  uint32_t id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children.size());
    auto* a = Add(id++);
    a->model = Model(c.children);
    EXPECT_EQ(Run("MG", {"0.8", "0.05"}, a), 0);
    Ref<SkillModelGhost> g = a->model->GetComponent<SkillModelGhost>();
    ASSERT_EQ(bool(g), c.source != nullptr);
    if (!g) continue;
    ASSERT_EQ(g->mesh.size(), 1u);
    EXPECT_EQ(g->mesh[0]->gameObject()->name(), c.source);
    EXPECT_FLOAT_EQ(g->duration, 0.8f);
    EXPECT_FLOAT_EQ(g->delta, 0.05f);
    // The row gives only duration 0.8 and delta 0.05; the disappear time of 0.5 is not among its
    // values.
    EXPECT_FLOAT_EQ(g->disappearTime, 0.5f);
    // A copy: the renderer's own material keeps its shader.
    ASSERT_TRUE(g->material && g->material->shader());
    EXPECT_EQ(g->material->shader()->name(), c.shader);
    EXPECT_FLOAT_EQ(g->material->GetColor("_Color").g, 0.3f);
    EXPECT_EQ(g->mesh[0]->sharedMaterial()->shader()->name(), "Ombervale/Character");
  }
}

TEST_F(Presentation, ABulletRowFiresFromTheSponsorsBattleModule) {
  auto* a = Add(2, ActorType::eMonster, Vector3(1, 0, 2));
  // The second value is a flight time in milliseconds, 1500 becoming 1.5 s, and the sixth is a
  // height above the sponsor: from (1, 0, 2) the bullet starts at (1, 1.5, 2).
  EXPECT_EQ(Run("BT", {"1", "1500", "30", "12", "2", "1.5", "50", "51"}, a), 0);
  const auto& bullets = a->battleModule->GetBullets();
  ASSERT_EQ(bullets.size(), 1u);
  const Bullet& b = *bullets[0];
  EXPECT_EQ(b.type, BulletType::eExplose);
  EXPECT_NEAR((b.startPos - Vector3(1, 1.5f, 2)).magnitude(), 0, 1e-5f);
  EXPECT_FLOAT_EQ(b.speed, 12);
  EXPECT_FLOAT_EQ(b.acc, 2);
  EXPECT_FLOAT_EQ(b.angle, 30);
  EXPECT_FLOAT_EQ(b.time, 1.5f);
  EXPECT_EQ(b.exploseEffectId, 51u);
  a->battleModule->ClearBullets();
}

// The battle module's own runner reaches the presentation: a cast shows its warning area and
// its self effect when their rows fall due.
TEST_F(Presentation, ACastsRowsReachThePresentation) {
  Shader::AddKnown("Ombervale/UnlitTransparent");
  auto* a = Add(2);
  SkillPosture* p = AddPosture(1, 10, 0, {{1, Level(1)}}, true);
  p->TimePoints.push_back(Point("ES", {"50", "0", "0", "1", "1", "0"}));
  auto warn = Point("WC", {"0.5", "0", "0", "0", "2"});
  warn->Time = 0.2f;
  // The link is a raw pointer and must be taken before warn is moved from. The point itself keeps
  // its address when its owner goes into TimePoints, so the link stays good.
  p->TimePoints.front()->Next = warn.get();
  p->TimePoints.push_back(std::move(warn));
  for (auto& r : p->TimePoints) r->PostureId = 10;
  a->battleModule->StartAttack(*p->GetLevel(1), Vector3(0, 0, 1), 0, 1);
  Frame();
  EXPECT_EQ(Instances().size(), 1u);
  EXPECT_FALSE(GameObject::Find("skill_warn"));
  // The warning is due at 0.2 s, so it is absent after the first frame and present after the
  // third. It lives 0.5 s, and the six frames after that carry the cast past 0.7 s.
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_TRUE(GameObject::Find("skill_warn"));
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(GameObject::Find("skill_warn"));
}

}  // namespace

namespace {

TEST_F(Presentation, WhatIsShownIsToldWithWhereAndHowLong) {
  Shader::AddKnown("Ombervale/UnlitTransparent");
  OvyraTest::LogCapture log;
  // Keeps only plain log texts that begin with the fight prefix, so messages of other parts do not
  // disturb the exact comparison.
  auto told = [&] {
    std::vector<std::string> out;
    for (const std::string& t : log.Texts(LogType::Log))
      for (const char* p : {"fight: "})
        if (t.rfind(p, 0) == 0) out.push_back(t);
    return out;
  };
  auto* a = Add(2, ActorType::eMonster, Vector3(3, 0, 4));
  share->StartPos = Vector3(3, 0, 4);
  share->StartDir = Vector3(0, 0, 1);
  Run("WC", {"1.5", "0", "0", "2", "3"}, a);
  Run("ES", {"50", "0", "0", "1", "1", "2"}, a);
  Run("EE", {}, a);
  // Positions are told as x and z. Two forward along +z from (3, 4) gives (3, 6) for the circle,
  // while the self effect without offsets stays at the sponsor. EE shows nothing and so adds no
  // line.
  EXPECT_EQ(told(), (std::vector<std::string>{"fight: warning circle 0 of 2 at (3.00, 6.00) for 1.50 s",
                                              "fight: self effect 50 of 2 at (3.00, 4.00) for 2.00 s"}));
}

}  // namespace
