// UI effects: unmanaged whatever the quality, wrapped for scripts, removed once finished.
#include "fx/SettingManager.h"
#include "engine/Application.h"
#include "fx/UIEffectManager.h"
#include "fx/UIParticleScale.h"
#include "tests/fx/fx_fixture.h"
#include "tests/support/LogCapture.h"

using namespace fx_fixture;

namespace {

// A native destroy callback from a plain function of the effect.
Ref<UIEffectInstance::DestroyCallback> Native(std::function<void(EffectInstance*)> f) {
  // f is moved into the delegate and so outlives the caller's temporary. It gets a bare pointer,
  // which e keeps valid for the length of the call.
  return MakeDelegate<UIEffectInstance::DestroyCallback>([f = std::move(f)](Ref<EffectInstance> e) { f(e.Get()); });
}

// Adds a UI effect manager to the effect fixture and lets it play through the fixture's own effect
// manager, so that Arrive and the pool checks see UI effects too.
class UIEffects : public EffectFixture {
 protected:
  void SetUp() override {
    // Goes first, because host and mgr come from the base fixture.
    EffectFixture::SetUp();
    ui = host->AddComponent<UIEffectManager>();
    ui->UseEffectManager(mgr.Get());
  }
  Ref<UIEffectManager> ui;
};

TEST_F(UIEffects, UnknownIdsGiveNullAndRowsPlayUnmanagedAtTheirOwnAsset) {
  EXPECT_FALSE(ui->PlayEffect(999, nullptr, Vector3(), nullptr, true));
  EXPECT_EQ(ui->Count(), 0u);
  PlayerPrefs::SetInt(SettingManager::SETTING_QUALITY_LEVEL, 1);
  int calls = 0;
  Ref<UIEffectInstance> w = ui->PlayEffect(1, nullptr, Vector3(), [&](UIEffectInstance*) { ++calls; }, true);
  ASSERT_TRUE(w);
  EXPECT_TRUE(Pooled("fx/loop", "loop")) << "quality ignored: the row's own asset";
  EXPECT_TRUE(w->effectInstance()->IsUnmanaged);
  // Loading counts as playing; otherwise a wrapper could be taken for finished before its asset
  // arrived.
  EXPECT_TRUE(w->IsPlaying()) << "loading";
  Arrive(Template(false));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w->GetId(), 1);
  EXPECT_TRUE(w->GetTransform());
  EXPECT_TRUE(w->GetRectTransform());
}

TEST_F(UIEffects, FinishedWrappersGoUnlessKeptAndASecondDestroyOnlyWarns) {
  std::vector<std::string> calls;
  Ref<UIEffectInstance> gone = ui->PlayEffect(2, nullptr, Vector3(), nullptr, true);
  Ref<UIEffectInstance> kept = ui->PlayEffect(2, nullptr, Vector3(), nullptr, true);
  kept->SetAutoDestroy(false);
  gone->destroyCallback = Native([&](EffectInstance* e) {
    EXPECT_TRUE(e);
    calls.push_back("native");
  });
  // One arrival serves both wrappers, since they play the same row.
  Arrive(Template(false));  // one-shots of 2 s
  FramesTo(Time::time() + 2.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"native"}));
  EXPECT_FALSE(gone->effectInstance());
  // The wrapper left is kept: it has finished as well, but with auto-destroy off it holds on to
  // its effect until it is destroyed explicitly.
  EXPECT_EQ(ui->Count(), 1u);
  EXPECT_TRUE(kept->effectInstance());
  kept->DestroyFromManager(ui.Get());
  OvyraTest::LogCapture log;
  ui->DestroyUIEffectInstance(kept.Get());
  EXPECT_EQ(log.Texts(LogType::Warning), (std::vector<std::string>{"UIEffectManager DestroyFromManager again"}));
  EXPECT_EQ(ui->Count(), 0u);
}

TEST_F(UIEffects, DestroyCallbacksThatPlayOrDestroyDuringTheWalkSkipAndRepeatNothing) {
  std::vector<Ref<UIEffectInstance>> ws;
  std::map<UIEffectInstance*, int> calls;
  for (int i = 0; i < 4; ++i) ws.push_back(ui->PlayEffect(2, nullptr, Vector3(), nullptr, true));
  Arrive(Template(false));
  for (auto& w : ws) {
    // Copied into a local so that each callback captures its own wrapper's pointer by value; w is
    // gone when the callbacks run.
    UIEffectInstance* self = w.Get();
    w->destroyCallback = Native([&, self](EffectInstance*) { ++calls[self]; });
  }
  Ref<UIEffectInstance> started;
  UIEffectInstance* last = ws[3].Get();
  // Replaces the counting callback set in the loop. It adds one wrapper and destroys another while
  // the manager is removing finished ones, and each of the four must still be called exactly once.
  ws[3]->destroyCallback = Native([&, last](EffectInstance*) {
    ++calls[last];
    started = ui->PlayEffect(2, nullptr, Vector3(), nullptr, true);
    ui->DestroyUIEffectInstance(ws[0].Get());
  });
  FramesTo(Time::time() + 2.5f);
  for (auto& w : ws) EXPECT_EQ(calls[w.Get()], 1);
  ASSERT_TRUE(started);
  EXPECT_EQ(calls.count(started.Get()), 0u);
}

TEST_F(UIEffects, ParticleScalesShrinkOnlyOnNarrowerScreens) {
  ScreenFacts saved = Screen::Facts();
  struct Case {
    int w, h;
    float factor;
  } cases[] = {{1334, 750, 1.0f}, {1920, 1080, 1.0f}, {2400, 1080, 1.0f}, {1024, 768, 0.7496f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    ScreenFacts f = saved;
    f.width = c.w;
    f.height = c.h;
    Screen::SetFacts(f);
    Ref<GameObject> fx = Template(true);
    // Starting the child at 2 tells scaling from overwriting: at 0.7496 it must end near 1.499,
    // not at the factor itself.
    fx->transform()->GetChild(0)->SetLocalScale(Vector3(2, 2, 2));
    fx->AddComponent<UIParticleScale>();
    Frame();
    EXPECT_NEAR(fx->transform()->localScale().x, c.factor, 1e-3f);
    EXPECT_NEAR(fx->transform()->GetChild(0)->localScale().y, 2 * c.factor, 2e-3f);
  }
  // Screen facts are shared by the whole process, so later tests would otherwise run on the last
  // case's size.
  Screen::SetFacts(saved);
}

}  // namespace
