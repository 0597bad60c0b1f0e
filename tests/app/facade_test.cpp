/*
 * Drives the application facade from start-up to shutdown and checks how commands, managers and
 * views are reached by name. A message goes to the command registered under its name; without one,
 * it goes to the views registered for that name. Managers are components on the "GameManager"
 * object, which has to exist before StartUp runs. The helper commands, views and managers write to
 * one shared log, so a single comparison shows who ran, in which order and with what body. The
 * last test checks the text form of a message and needs no facade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Commands.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "engine/core/ProcessState.h"
#include "scene/CustomSceneManager.h"
#include "net/LogicManager.h"
#include "app/LuaManager.h"
#include "framework/TaskMgr.h"
#include "framework/TimerManager.h"
#include "engine/Engine.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// Commands, views and manager hooks all write here, each with its own prefix, so entries of
// different kinds can be compared in one sequence.
std::vector<std::string> gLog;

class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gLog.clear();
    // Made after the reset and before any test body, since StartUp throws when this object is
    // absent.
    gm = GameObject::Create("GameManager");
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  Ref<GameObject> gm;
};

struct Recorder : ControllerCommand {
  OVYRA_TYPE(Recorder)
 public:
  void Execute(IMessage* m) override { gLog.push_back("cmd:" + m->Name()); }
};
// Does the same as Recorder under another prefix, so the log shows which class answered after a
// command is replaced.
struct Other : ControllerCommand {
  OVYRA_TYPE(Other)
 public:
  void Execute(IMessage* m) override { gLog.push_back("other:" + m->Name()); }
};
// Has type information, so CommandOf accepts it, but it does not derive from ControllerCommand. It
// stands for a registration that cannot be run.
struct NotACommand : Object {
  OVYRA_TYPE(NotACommand)
};

class Listener : public View {
  OVYRA_TYPE(Listener)
 public:
  std::string tag = "v";
  // A message without a body is written as "null", so "v:UpdateProgress=null" is told apart from a
  // body such as "0.5".
  void OnMessage(IMessage* m) override {
    gLog.push_back(tag + ":" + m->Name() + "=" + (m->Body() ? m->Body()->ToString() : "null"));
  }
};

// Message bodies must be Objects, so this wraps a text and gives it back unchanged through
// ToString.
struct Number : Object {
  explicit Number(std::string t) : text(std::move(t)) {}
  std::string ToString() const override { return text; }
  std::string text;
};

// Records its hooks so the order between managers shows.
class HookManager : public Manager {
  OVYRA_TYPE(HookManager)
 public:
  std::string tag;
  void Initialize() override { gLog.push_back("init:" + tag); }
  void Uninitialize() override { gLog.push_back("uninit:" + tag); }

 protected:
  // No tag is written because Awake runs inside AddManager, before the caller has the manager and
  // can set its tag.
  void Awake() override { gLog.push_back("awake"); }
};

}  // namespace

// The unnamed namespace is closed for these lines and opened again after them; its classes can
// still be named from the enclosing scope. The second argument is the direct base of each class
// and has to change together with the class declaration.
OVYRA_TYPE_IMPL(Recorder, ControllerCommand, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(Other, ControllerCommand, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(NotACommand, Object, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(Listener, View, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(HookManager, Manager, "Tests", kGameModule, kTypeNone)

namespace {

TEST_F(FacadeTest, StartUpRegistersFiveCommandsAndEighteenManagersInOrder) {
  AppFacade* f = AppFacade::Instance();
  EXPECT_TRUE(f->HasCommand("StartUp"));
  f->StartUp();
  // StartUp removes its own command once it has run. That is why the second start further down
  // finds no handler and the manager count stays at 18.
  EXPECT_FALSE(f->HasCommand("StartUp"));
  // The list holds the message texts, not the names of the constants: NotiConst::INIT_MANAGERS has
  // the text INIT_MAMANGERS.
  EXPECT_EQ(Controller::Instance()->CommandNames(),
            (std::vector<std::string>{"DispatchLuaMessage", "DispatchMessage", "DispatchRawMessage",
                                      "INIT_MAMANGERS", "UNINIT_MANAGERS"}));
  // These names come in the order of registration. That order matters, because initialising and
  // tearing down follow it.
  EXPECT_EQ(f->ManagerNames(),
            (std::vector<std::string>{"EventManager", "LuaManager", "SettingManager", "SoundManager", "TimeManager",
                                      "NetworkManager", "ResourceManager", "ObjectPoolManager", "LogicManager",
                                      "GameManager", "EffectManager", "PlotManager", "ShaderManager",
                                      "QualityManager", "UIEffectManager", "UISoundManager", "TaskManager",
                                      "CustomSceneManager"}));
  EXPECT_EQ(gm->components().size(), 19u);  // the transform and the eighteen managers
  // Lookup goes by the registered name, not by the class. TimerManager is registered as
  // "TimeManager", so its class name finds nothing.
  EXPECT_EQ(f->GetManager<TimerManager>("TimerManager"), nullptr);
  EXPECT_TRUE(f->GetManager<TimerManager>("TimeManager"));
  EXPECT_TRUE(f->GetManager<TaskMgr>("TaskManager"));
  EXPECT_EQ(f->GetManager<LuaManager>("EventManager"), nullptr);  // another class
  // A second start sends a message nobody handles.
  f->StartUp();
  EXPECT_EQ(f->ManagerNames().size(), 18u);
}

TEST_F(FacadeTest, StartUpWithoutGameManagerObjectFails) {
  // The fixture has already made the object, so the test has to destroy it to reach the failing
  // case.
  EngineObject::DestroyImmediate(gm.Get());
  EXPECT_THROW(AppFacade::Instance()->StartUp(), InvalidOperationException);
}

TEST_F(FacadeTest, AddManagerTwiceGivesOneComponent) {
  AppFacade* f = AppFacade::Instance();
  auto a = f->AddManager<HookManager>("Hook");
  auto b = f->AddManager<HookManager>("Hook");
  EXPECT_EQ(a, b);
  EXPECT_EQ(gLog, std::vector<std::string>{"awake"});  // Awake ran inside the first call only
  EXPECT_EQ(gm->GetComponents<HookManager>().size(), 1u);
  // A destroyed manager is made again.
  EngineObject::DestroyImmediate(a.Get());
  auto c = f->AddManager<HookManager>("Hook");
  EXPECT_NE(c, a);
  EXPECT_TRUE(c->IsAlive());
}

TEST_F(FacadeTest, ManagersInitialiseAndTearDownInRegistrationOrder) {
  AppFacade* f = AppFacade::Instance();
  // StartUp has to come first, because it registers the two commands that the messages below rely
  // on.
  f->StartUp();
  f->AddManager<HookManager>("First")->tag = "first";
  f->AddManager<HookManager>("Second")->tag = "second";
  // Drops the "awake" entries written while the two managers were added.
  gLog.clear();
  f->SendMessageCommand(NotiConst::INIT_MANAGERS);
  f->SendMessageCommand(NotiConst::UNINIT_MANAGERS);
  // Teardown runs in the same order as initialising, not in reverse. When "second" is
  // uninitialised, "first" has already been, so a later manager cannot count on an earlier one at
  // that point.
  EXPECT_EQ(gLog, (std::vector<std::string>{"init:first", "init:second", "uninit:first", "uninit:second"}));
}

TEST_F(FacadeTest, CommandsReplaceRunFreshAndSkipNonCommands) {
  AppFacade* f = AppFacade::Instance();
  f->RegisterCommand("Cmd", CommandOf<Recorder>());
  f->RegisterCommand("Cmd", CommandOf<Recorder>());  // twice: one entry
  // "Cmd" is listed before "StartUp" although StartUp was registered first, so this list is sorted
  // by name, unlike the manager list.
  EXPECT_EQ(Controller::Instance()->CommandNames(), (std::vector<std::string>{"Cmd", "StartUp"}));
  f->SendMessageCommand("Cmd");
  f->RegisterCommand("Cmd", CommandOf<Other>());  // replaces the class
  f->SendMessageCommand("Cmd");
  f->RegisterCommand("Bad", CommandOf<NotACommand>());
  f->SendMessageCommand("Bad");  // skipped silently
  f->SendMessageCommand("Nobody");
  f->RegisterMultiCommand(CommandOf<Recorder>(), {"A", "B"});
  f->SendMessageCommand("B");
  f->RemoveMultiCommand({"A", "B"});
  f->SendMessageCommand("B");
  // Six sends leave three entries. "Bad" and "Nobody" run nothing and raise no error, and the
  // second "B" comes after its removal.
  EXPECT_EQ(gLog, (std::vector<std::string>{"cmd:Cmd", "other:Cmd", "cmd:B"}));
}

TEST_F(FacadeTest, ViewsHearTheirNamesOnceAndNeverCommandNames) {
  AppFacade* f = AppFacade::Instance();
  auto go = GameObject::Create("Views");
  auto v1 = go->AddComponent<Listener>();
  auto v2 = go->AddComponent<Listener>();
  v2->tag = "w";
  std::vector<std::string> names{NotiConst::UPDATE_PROGRESS, NotiConst::INIT_MANAGERS};
  v1->RegisterMessage(v1.Get(), &names);
  v1->RegisterMessage(v1.Get(), &names);  // twice: heard once
  std::vector<std::string> one{NotiConst::UPDATE_PROGRESS};
  v2->RegisterMessage(v2.Get(), &one);
  // v1 has already registered for this name, yet only the command logs it. A command takes the
  // message away from the views even when it is registered after them.
  f->RegisterCommand(NotiConst::INIT_MANAGERS, CommandOf<Recorder>());
  f->SendMessageCommand(NotiConst::UPDATE_PROGRESS, MakeRef<Number>("0.5"));
  f->SendMessageCommand(NotiConst::INIT_MANAGERS);
  std::vector<std::string> unknown{"NotHeld"};
  v2->RemoveMessage(v2.Get(), &unknown);  // changes nothing
  v2->RemoveMessage(v2.Get(), &one);
  f->SendMessageCommand(NotiConst::UPDATE_PROGRESS);
  // An empty list and a null list are both accepted. No message follows, so these two calls check
  // only that registering nothing does not fail.
  std::vector<std::string> empty;
  v2->RegisterMessage(v2.Get(), &empty);
  v2->RegisterMessage(v2.Get(), nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"v:UpdateProgress=0.5", "w:UpdateProgress=0.5", "cmd:INIT_MAMANGERS",
                                            "v:UpdateProgress=null"}));
}

TEST_F(FacadeTest, AppViewKeepsTheLastProgressText) {
  // This object must exist before StartUp, which puts the AppView on it; the test itself never
  // adds the component.
  auto gen = GameObject::Create("GlobalGenerator");
  AppFacade::Instance()->StartUp();
  auto view = gen->GetComponent<AppView>();
  ASSERT_TRUE(view);
  AppFacade::Instance()->SendMessageCommand(NotiConst::UPDATE_MESSAGE, MakeRef<Number>("loading"));
  EXPECT_EQ(view->message(), "loading");
}

TEST_F(FacadeTest, BaseAccessorsLookUpAgainAfterDestroy) {
  auto probe = GameObject::Create("Probe")->AddComponent<Base>();
  EXPECT_EQ(probe->get_EventMgr(), nullptr);  // no manager yet: not an error
  AppFacade::Instance()->StartUp();
  EventManager* first = probe->get_EventMgr();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(probe->get_EventMgr(), first);
  EXPECT_EQ(probe->get_facade(), AppFacade::Instance());
  // From here first is a raw pointer to a destroyed manager and is not used again. The getter must
  // notice the destruction and answer the newly added manager.
  EngineObject::DestroyImmediate(first);
  auto again = AppFacade::Instance()->AddManager<EventManager>(ManagerName::Event);
  EXPECT_EQ(probe->get_EventMgr(), again.Get());
  EXPECT_NE(probe->get_LogicManager(), nullptr);
  EXPECT_NE(probe->get_CustomSceneManager(), nullptr);
  EXPECT_NE(probe->get_TimerManager(), nullptr);
}

// A getter that found no manager answers null until one is registered under the name, then
// finds it at once; a manager removed again is not answered.
TEST_F(FacadeTest, AGetterThatFoundNothingFindsAManagerRegisteredLater) {
  auto probe = GameObject::Create("Probe")->AddComponent<Base>();
  ASSERT_EQ(AppFacade::Instance()->GetManager<Manager>(ManagerName::Timer), nullptr);
  EXPECT_EQ(probe->get_TimerManager(), nullptr);
  // The second call checks that an earlier miss has not changed the answer.
  EXPECT_EQ(probe->get_TimerManager(), nullptr);
  auto timers = AppFacade::Instance()->AddManager<TimerManager>(ManagerName::Timer);
  EXPECT_EQ(probe->get_TimerManager(), timers.Get());
  AppFacade::Instance()->RemoveManager(ManagerName::Timer);
  // One frame runs between the removal and the lookup, so the check covers the state after a frame
  // and not within the same one.
  Engine::Frame(0.1f);
  EXPECT_EQ(probe->get_TimerManager(), nullptr);
}

// A component destroyed after the facade's shutdown (the process end) looks its managers
// up through no freed facade: every lookup answers null.
TEST_F(FacadeTest, LookUpsAfterTheShutdownAnswerNull) {
  AppFacade::Instance()->StartUp();
  // The probe is created while the facade exists and outlives it, as a component does that is
  // destroyed late.
  auto probe = GameObject::Create("Probe")->AddComponent<Base>();
  ASSERT_NE(probe->get_EventMgr(), nullptr);
  AppFacade::Shutdown();
  EXPECT_EQ(probe->get_facade(), nullptr);
  // Neither of these two managers was asked for before the shutdown, so both are first lookups and
  // have to cope with having no facade at all.
  EXPECT_EQ(probe->get_TimerManager(), nullptr);
  EXPECT_EQ(probe->get_LuaManager(), nullptr);
}

TEST(MessageTest, ToStringForm) {
  Message m("Name", nullptr);
  EXPECT_EQ(m.ToString(), "Notification Name: Name\nBody:null\nType:null");
  Message t("N", MakeRef<Number>("1"), std::string("kind"));
  EXPECT_EQ(t.ToString(), "Notification Name: N\nBody:1\nType:kind");
  // An empty type is not the same as no type: the empty one prints nothing after "Type:", the
  // absent one prints "null".
  t.SetType(std::string());
  EXPECT_EQ(t.ToString(), "Notification Name: N\nBody:1\nType:");
}

}  // namespace
