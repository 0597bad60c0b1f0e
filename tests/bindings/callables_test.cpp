// The game's callable types from script functions: every type carries its arguments to the
// script and its result back; the owners that take them (the event bus, the clear-memory
// list) keep a function's identity for removal.
#include <set>
#include <string>
#include <vector>

#include "framework/Callables.h"
#include "framework/EventManager.h"
#include "framework/Util.h"
#include "bindings/GameBindings.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Collections.h"
#include "fx/EffectManager.h"
#include "script_bridge/LuaDelegation.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace callables_test {

using namespace OvyraEngine;
namespace C = OvyraExtend::Callables;

// A stand-in for the rich-text component's delegate fields, bound as that component's
// binding will bind them.
class RichTextOwner : public Object {
  // Declares the runtime type that OVYRA_TYPE_IMPL below defines; RegisterClass needs its
  // StaticType() to bind the class for scripts.
  OVYRA_TYPE(RichTextOwner)
 public:
  // The fields start out null and stay so until a script assigns them, so native callers test a
  // field before invoking it.
  Ref<C::AssetDelegate> assetDelegate;
  Ref<C::ClickDelegate> onClick;
  Ref<C::LongPressDelegate> onLongPress;
  Ref<C::StringDelegate> onLinkClick;
};
OVYRA_TYPE_IMPL(RichTextOwner, Object, "Test", kGameModule, kTypeNone)
using Korvalith::LuaDelegation;
using Korvalith::LuaTable;
using bridge_test::Contains;

namespace Kit = Korvalith::Kit;
// Pairs each field's member pointer with the name scripts assign to. The names also show up in
// errors, as in "set_onClick".
const Kit::MemberDecl kRichTextOwner[] = {
    Kit::DelegateField<&RichTextOwner::assetDelegate>("assetDelegate"),
    Kit::DelegateField<&RichTextOwner::onClick>("onClick"),
    Kit::DelegateField<&RichTextOwner::onLongPress>("onLongPress"),
    Kit::DelegateField<&RichTextOwner::onLinkClick>("onLinkClick"),
};

// Tests run a round trip: Make turns a script function into a native callable, Invoke calls it,
// the function writes its arguments to the global "seen", and Seen reads them back. The globals
// "f" and "seen" are shared, so a later Make or call overwrites what an earlier one left.
class CallablesTest : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    // The script helpers come after the base set-up because Run needs its Lua state. In make,
    // select('#', ...) counts nil arguments too, so two null arguments are recorded as "nil,nil"
    // and a call without arguments as "". The inner parentheses around select(i, ...) keep one
    // value and drop those after it.
    BridgeTest::SetUp();
    // make(r) answers a new function that records what it was given and returns r.
    ASSERT_EQ(Run(R"(
      function show(v)
        if type(v) == 'table' then return 'table:' .. tostring(v.k) end
        if type(v) == 'userdata' then return 'object' end
        return tostring(v)
      end
      function make(r)
        return function(...)
          local t = {}
          for i = 1, select('#', ...) do t[i] = show((select(i, ...))) end
          seen = table.concat(t, ',')
          return r
        end
      end
    )"),
              "");
  }
  // A new script function returning `result`, as a callable of type D.
  template <class D>
  Ref<D> Make(const std::string& result) {
    // `result` is Lua source, not a value: "'-3'" runs f = make('-3') and returns a string, while
    // "s2" returns whatever global s2 holds, so that global must be set beforehand. EXPECT is used
    // because ASSERT macros cannot return from a non-void function.
    EXPECT_EQ(Run("f = make(" + result + ")"), "");
    lua_getglobal(L, "f");
    Ref<D> d;
    // Starts at a value that a bare function does not give, so the check for 0 below also proves
    // that checkDelegate wrote it.
    int op = -1;
    LuaDelegation::checkDelegate<D>(L, -1, d, op);
    // Balances lua_getglobal; the tests later expect an empty stack.
    lua_pop(L, 1);
    EXPECT_EQ(op, 0);
    return d;
  }
  std::string Seen() { return Eval("seen"); }
  Ref<Sprite> NewSprite(const char* name) {
    // The texture gets a size but no pixel bytes, as the tests look at the sprite's identity and
    // type and not at its picture. The rect covers the whole 2 × 2 texture.
    return MakeRef<Sprite>(name, MakeRef<Texture2D>("t", 2, 2, std::vector<uint8_t>{}), Rect(0, 0, 2, 2),
                           Vector2(0.5f, 0.5f));
  }
};

// The list is written by hand, so a new callable type is covered here once it is added to the
// array.
TEST_F(CallablesTest, EveryTypeIsOneRegisteredMulticastType) {
  const Type* types[] = {
      C::EffectInstanceLoadCallback::StaticType(), C::LateUpdateHandle::StaticType(),
      C::AutoDoAction::StaticType(),               C::AutoFightAction::StaticType(),
      C::Action::StaticType(),                     C::EventHandler::StaticType(),
      C::UIAudioSessionDestroyCallback::StaticType(), C::UIEffectInstanceDestroyCallback::StaticType(),
      C::OnModelLoadedCallBack::StaticType(),      C::UpdateHandle::StaticType(),
      C::ClearMemoryAction::StaticType(),          C::AssetDelegate::StaticType(),
      C::ClickDelegate::StaticType(),              C::LongPressDelegate::StaticType(),
      C::StringDelegate::StaticType(),             C::ObjectListAction::StaticType(),
      C::ObjectAction::StaticType(),               C::ObjectArrayAction::StaticType(),
      C::SpriteAction::StaticType(),               C::TextureAction::StaticType(),
      C::LuaTableAction::StaticType(),             C::IntAction::StaticType(),
      C::StringAction::StaticType(),               C::SpriteComparison::StaticType(),
      C::LuaTableComparison::StaticType(),         C::IntComparison::StaticType(),
      C::StringComparison::StaticType(),           C::SpritePredicate::StaticType(),
      C::LuaTablePredicate::StaticType(),          C::IntPredicate::StaticType(),
      C::StringPredicate::StaticType()};
  // A set keeps one copy of equal names, so two types with the same qualified name make it smaller
  // than the array.
  std::set<std::string> names;
  for (const Type* t : types) {
    EXPECT_TRUE(t->IsDelegate()) << t->FullName();
    EXPECT_EQ(t->BaseType(), MulticastDelegateRoot()) << t->FullName();
    names.insert(t->AssemblyQualifiedName());
  }
  EXPECT_EQ(names.size(), std::size(types)) << "two callable types share a name";
  // These two pin the spelling of names: a nested type is joined to its owner with a dot, and a
  // generic one carries its argument in angle brackets as Int32, not int.
  EXPECT_EQ(C::UIAudioSessionDestroyCallback::StaticType()->FullName(), "UIAudioSession.DestroyCallback");
  EXPECT_EQ(C::IntPredicate::StaticType()->FullName(), "Ovyra.Predicate<Int32>");
}

TEST_F(CallablesTest, ArgumentsReachTheScriptAsTheirTypesPushThem) {
  auto sprite = NewSprite("s1");
  auto effect = MakeRef<OvyraExtend::EffectInstance>();
  auto table = MakeRef<LuaTable>(state);
  // show() prints a table by its field k, so this entry is what turns the argument into "table:v"
  // and proves that the same table's contents arrive.
  table->Set("k", Box(std::string("v")));
  auto args = MakeRef<OvyraExtend::SceneEventArgs>(1, 2, 3, 4);
  struct Case {
    const char* name;
    // Wrapped in a function so that both Make and Invoke wait for the loop, after "seen" has been
    // reset. The lambdas capture the locals above by reference, which outlive the loop.
    std::function<void()> call;
    const char* seen;
  } cases[] = {
      {"LoadCallback", [&] { Make<C::EffectInstanceLoadCallback>("nil")->Invoke(effect); }, "object"},
      {"LateUpdateHandle", [&] { Make<C::LateUpdateHandle>("nil")->Invoke(); }, ""},
      {"AutoFightAction", [&] { Make<C::AutoFightAction>("nil")->Invoke(true); }, "true"},
      {"Action", [&] { Make<C::Action>("nil")->Invoke(); }, ""},
      {"EventHandler", [&] { Make<C::EventHandler>("nil")->Invoke(sprite, args); }, "object,object"},
      {"EventHandler of nothing", [&] { Make<C::EventHandler>("nil")->Invoke(nullptr, nullptr); }, "nil,nil"},
      {"UIAudioSession.DestroyCallback", [&] { Make<C::UIAudioSessionDestroyCallback>("nil")->Invoke(args); },
       "object"},
      {"UIEffectInstance.DestroyCallback", [&] { Make<C::UIEffectInstanceDestroyCallback>("nil")->Invoke(effect); },
       "object"},
      {"OnModelLoadedCallBack", [&] { Make<C::OnModelLoadedCallBack>("nil")->Invoke(); }, ""},
      {"UpdateHandle", [&] { Make<C::UpdateHandle>("nil")->Invoke(); }, ""},
      {"ClearMemoryAction", [&] { Make<C::ClearMemoryAction>("nil")->Invoke(); }, ""},
      {"ClickDelegate", [&] { Make<C::ClickDelegate>("nil")->Invoke(); }, ""},
      {"LongPressDelegate", [&] { Make<C::LongPressDelegate>("nil")->Invoke(); }, ""},
      {"StringDelegate", [&] { Make<C::StringDelegate>("nil")->Invoke("link:7"); }, "link:7"},
      {"Action<List<Object>>",
       [&] { Make<C::ObjectListAction>("nil")->Invoke(MakeRef<ObjectList>(EngineObject::StaticType())); }, "object"},
      {"Action<Object>", [&] { Make<C::ObjectAction>("nil")->Invoke(sprite); }, "object"},
      {"Action<Object[]>",
       [&] {
         // An array of two elements still arrives as one userdata; were it spread into separate
         // arguments, "seen" would hold two entries.
         Make<C::ObjectArrayAction>("nil")->Invoke(MakeRef<ObjectArray>(EngineObject::StaticType(), 2));
       },
       "object"},
      {"Action<Sprite>", [&] { Make<C::SpriteAction>("nil")->Invoke(sprite); }, "object"},
      {"Action<Texture>", [&] { Make<C::TextureAction>("nil")->Invoke(Ref<Texture2D>(sprite->texture())); }, "object"},
      {"Action<LuaTable>", [&] { Make<C::LuaTableAction>("nil")->Invoke(table); }, "table:v"},
      {"Action<LuaTable> of none", [&] { Make<C::LuaTableAction>("nil")->Invoke(nullptr); }, "nil"},
      {"Action<Int32>", [&] { Make<C::IntAction>("nil")->Invoke(-7); }, "-7"},
      {"Action<String>", [&] { Make<C::StringAction>("nil")->Invoke("x y"); }, "x y"},
  };
  for (const Case& c : cases) {
    // The marker tells a function that ran without arguments, which leaves "", from one that was
    // never called.
    ASSERT_EQ(Run("seen = 'not called'"), "");
    c.call();
    EXPECT_EQ(Seen(), c.seen) << c.name;
    // Checked per case so that a value left on the Lua stack is blamed on the callable that left
    // it.
    EXPECT_EQ(lua_gettop(L), 0) << c.name;
  }
  // A destroyed engine object reaches the script as nil.
  auto gone = NewSprite("gone");
  // The Ref still holds the native object, so the callable gets a non-null pointer here, unlike
  // the nullptr cases in the table.
  EngineObject::DestroyImmediate(gone.Get());
  Make<C::SpriteAction>("nil")->Invoke(gone);
  EXPECT_EQ(Seen(), "nil");
  // The streamed front() is evaluated when the check fails, and then the list has an entry, so it
  // is not called on an empty one.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(CallablesTest, ResultsComeBackAsTheirTypesRead) {
  auto s1 = NewSprite("s1");
  auto s2 = NewSprite("s2");
  // Published as a global so that Make("s2") below can name it as the function's result.
  Korvalith::KorvalithObject::pushValue(L, s2);
  lua_setglobal(L, "s2");
  auto t1 = MakeRef<LuaTable>(state);
  EXPECT_TRUE(Make<C::AutoDoAction>("true")->Invoke());
  // Compares references: the userdata the script returns must convert back to the very same
  // sprite, not an equal copy.
  EXPECT_EQ(Make<C::AssetDelegate>("s2")->Invoke("ui/icon", Sprite::StaticType()), s2);
  EXPECT_EQ(Seen(), "ui/icon,object");
  // For an object result nil is a valid answer and becomes null; for a bool or an int it is a
  // failure, as shown further down.
  EXPECT_EQ(Make<C::AssetDelegate>("nil")->Invoke("ui/none", Sprite::StaticType()), nullptr);
  EXPECT_EQ(Make<C::SpriteComparison>("'-3'")->Invoke(s1, s2), -3);  // a numeric string converts
  EXPECT_EQ(Make<C::LuaTableComparison>("1")->Invoke(t1, t1), 1);
  // A Lua number with no fractional part converts to the int 2.
  EXPECT_EQ(Make<C::IntComparison>("2.0")->Invoke(4, 5), 2);
  EXPECT_EQ(Seen(), "4,5");
  EXPECT_EQ(Make<C::StringComparison>("0")->Invoke("a", "b"), 0);
  EXPECT_TRUE(Make<C::SpritePredicate>("true")->Invoke(s1));
  EXPECT_FALSE(Make<C::LuaTablePredicate>("false")->Invoke(t1));
  EXPECT_TRUE(Make<C::IntPredicate>("true")->Invoke(3));
  EXPECT_FALSE(Make<C::StringPredicate>("false")->Invoke("q"));
  EXPECT_EQ(lua_gettop(L), 0);
  // No answer, one of another type, or a failed call: the invoker gets the conversion failure.
  EXPECT_THROW(Make<C::IntPredicate>("nil")->Invoke(1), InvalidCastException);
  // The number 1 counts as true in a Lua condition, but a bool result has to be a real boolean.
  EXPECT_THROW(Make<C::AutoDoAction>("1")->Invoke(), InvalidCastException);
  // Unlike '-3' above, 'x' does not read as a number, so there is no int to return.
  EXPECT_THROW(Make<C::IntComparison>("'x'")->Invoke(1, 2), Exception);
  ASSERT_EQ(Run("broken = function() error('no answer') end"), "");
  lua_getglobal(L, "broken");
  // Built by hand because Make wraps a function that returns normally, and this one has to raise
  // an error.
  Ref<C::IntComparison> broken;
  int op = 0;
  LuaDelegation::checkDelegate<C::IntComparison>(L, -1, broken, op);
  lua_pop(L, 1);
  // Drops earlier lines so that the count of one below covers just the broken call.
  log.Clear();
  // The script's own error does not reach the invoker as such: it goes to the log, and the invoker
  // sees the missing int as a failed cast.
  EXPECT_THROW(broken->Invoke(1, 2), InvalidCastException);
  EXPECT_EQ(log.Errors().size(), 1u) << "the error function reports the script's error";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallablesTest, EventListenersFromScriptsAreRemovedByTheirFunction) {
  Ref<GameObject> go = GameObject::Create("bus");
  Ref<OvyraExtend::EventManager> bus = go->AddComponent<OvyraExtend::EventManager>();
  Korvalith::Kit::Bind<OvyraExtend::kEventManager>(L);
  Korvalith::KorvalithObject::pushValue(L, bus);
  lua_setglobal(L, "bus");
  ASSERT_EQ(Run("n = 0 f = function(sender, args) n = n + args.x end g = function() n = n + 100 end"), "");
  ASSERT_EQ(Run("bus:AddEventListener('E', f) bus:AddEventListener('E', g) bus:AddEventListener('E', f)"), "");
  // The list is now f, g, f: adding the same function again makes a second registration instead of
  // being ignored.
  EXPECT_EQ(bus->HandlerCount("E"), 3u);
  ASSERT_EQ(Run("bus:RemoveEventListener('E', f) bus:RemoveEventListener('E', f)"), "");
  EXPECT_EQ(bus->HandlerCount("E"), 1u) << "each removal takes one registration of f";
  bus->FireEvent("E");
  // With f gone twice, g alone runs and adds its 100 once.
  EXPECT_EQ(Eval("n"), "100");
  ASSERT_EQ(Run("bus:RemoveEventListener('E', g) bus:AddEventListener('E', nil)"), "");
  // The event name disappears along with its last handler, so this checks both that g was removed
  // and that nil left no registration.
  EXPECT_FALSE(bus->HasEvent("E")) << "nil adds nothing";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallablesTest, ScriptsFireEventsToTheHandlersRegisteredThen) {
  Ref<GameObject> go = GameObject::Create("bus");
  Ref<OvyraExtend::EventManager> bus = go->AddComponent<OvyraExtend::EventManager>();
  Korvalith::Kit::Bind<OvyraExtend::kEventManager>(L);
  Korvalith::KorvalithObject::pushValue(L, bus);
  lua_setglobal(L, "bus");
  // The handler appends instead of overwriting, so the number of calls can be read from the text.
  ASSERT_EQ(Run("seen = '' f = function(sender, args) seen = seen .. tostring(sender) .. '/' .. tostring(args) .. ' ' end"),
            "");
  // Twice added, twice called; the sender is any value, the arguments a handle or nil.
  ASSERT_EQ(Run("bus:AddEventListener('E', f) bus:AddEventListener('E', f) bus:FireEvent('E', 7, nil)"), "");
  EXPECT_EQ(Eval("seen"), "7/nil 7/nil ");
  // Firing a key without handlers is no error and does not touch those of 'E'.
  ASSERT_EQ(Run("seen = '' bus:FireEvent('Nobody', 'x', nil)"), "");
  EXPECT_EQ(Eval("seen"), "");
  // A native fire reaches the script handler with the native arguments.
  auto args = MakeRef<OvyraExtend::EventArgs>();
  ASSERT_EQ(Run("seen = ''"), "");
  bus->FireEvent("E", bus.Get(), args.Get());
  // The printed form of the two userdata is not fixed, so the test checks that the separator was
  // written and, next, that neither side came out as nil.
  EXPECT_TRUE(Contains(Eval("seen"), "/")) << Eval("seen");
  EXPECT_EQ(Eval("seen:find('nil') == nil"), "true") << Eval("seen");

  struct Case {
    const char* call;
    // A fragment to look for in the error text. The colon call passes bus as argument 1, so in
    // bus:FireEvent('E', 1, 2) the bad value 2 is "arg 4". The last row fails because FireEvent
    // cannot be called through the class table.
    const char* error;
  } cases[] = {
      {"bus:FireEvent(nil, 1, nil)", "key"},
      {"bus:AddEventListener(nil, f)", "key"},
      {"bus:RemoveEventListener(nil, f)", "key"},
      {"bus:FireEvent('E', 1, 2)", "arg 4"},
      {"EventManager.FireEvent('E', 1, nil)", "attempt to call"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Contains(Run(c.call), c.error)) << c.call << " gave: " << Run(c.call);
  // Both registrations of f survive, so the rejected calls added and removed nothing.
  EXPECT_EQ(bus->HandlerCount("E"), 2u);
  // Calling the class table makes a manager no scene object carries: the script gets nil.
  EXPECT_EQ(Eval("EventManager()"), "nil");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallablesTest, RichTextDelegateFieldsAreSetCombinedRemovedAndCleared) {
  // Has to come before the assignments below, since it is what makes the fields of kRichTextOwner
  // known to scripts.
  Kit::RegisterClass(L, {"Test.RichTextOwner", RichTextOwner::StaticType(), nullptr, nullptr, kRichTextOwner});
  auto owner = MakeRef<RichTextOwner>();
  Korvalith::KorvalithObject::pushValue(L, owner);
  lua_setglobal(L, "rt");
  auto s2 = NewSprite("s2");
  Korvalith::KorvalithObject::pushValue(L, s2);
  lua_setglobal(L, "s2");
  ASSERT_EQ(Run("seen = '' a = function() seen = seen .. 'a ' end b = function() seen = seen .. 'b ' end "
                "c = function() seen = seen .. 'c ' end "
                "link = function(arg) seen = seen .. 'link:' .. arg .. ' ' end "
                "asset = function(path, t) seen = seen .. path .. ' ' return s2 end"),
            "");
  // The rows build on one another, so their order matters. Click goes from a, to a then c through
  // '+=', to c through '-', and to nothing through nil; the link handler set in the first row
  // stays to the end.
  struct Case {
    const char* set;
    const char* seen;  // after one click, one long press and one link click
  } cases[] = {
      {"rt.onClick = a rt.onLongPress = b rt.onLinkClick = link", "a b link:7 "},
      {"rt.onClick = {'+=', c}", "a c b link:7 "},
      {"rt.onClick = {'-', a}", "c b link:7 "},
      {"rt.onClick = nil rt.onLongPress = {'x', b}", "link:7 "},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.set), "") << c.set;
    // Cleared after the assignment and before the calls, so the text holds this row's calls alone,
    // in the order click, long press, link.
    ASSERT_EQ(Run("seen = ''"), "");
    // A field with no handler left is null, as onClick is after the last row, and must not be
    // invoked.
    if (owner->onClick) owner->onClick->Invoke();
    if (owner->onLongPress) owner->onLongPress->Invoke();
    if (owner->onLinkClick) owner->onLinkClick->Invoke("7");
    EXPECT_EQ(Eval("seen"), c.seen) << c.set;
  }
  ASSERT_EQ(Run("rt.assetDelegate = asset seen = ''"), "");
  EXPECT_EQ(owner->assetDelegate->Invoke("ui/icon", Sprite::StaticType()), s2);
  EXPECT_EQ(Eval("seen"), "ui/icon ");
  // A value that is not a delegate is refused with an error naming the class and the setter.
  EXPECT_EQ(Run("rt.onClick = 5"), "Exception: expect valid Delegate\n  at Test.RichTextOwner.set_onClick");
  // One function, one callable type: the click handler cannot serve as the link handler.
  EXPECT_TRUE(Contains(Run("rt.onClick = a rt.onLinkClick = a"), "type mismatch"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallablesTest, ClearMemoryActionsFromScriptsAndNativeCode) {
  // The list is static and outlives a test. It is emptied here against leftovers, and again at the
  // end so that this state's script functions do not stay in it.
  OvyraExtend::Util::_ClearMemProcs.reset();
  Korvalith::Kit::Bind<OvyraExtend::kUtil>(L);
  // Static so that the lambdas can use it without a capture; a capturing lambda could not be
  // turned into a plain function pointer by the unary plus. The separate assignment resets it when
  // the test runs again in one process.
  static int native = 0;
  native = 0;
  OvyraExtend::Util::AddClearMemoryAction(+[] { ++native; });
  ASSERT_EQ(Run("order = '' a = function() order = order .. 'a' end b = function() order = order .. 'b' end "
                "Util.AddClearMemoryAction(a) Util.AddClearMemoryAction(b) Util.AddClearMemoryAction(a)"),
            "");
  OvyraExtend::Util::ClearMemory();
  EXPECT_EQ(Eval("order"), "aba") << "the last registered runs first";
  EXPECT_EQ(native, 1);
  // From native, a, b, a this takes one a and b, leaving native and one a for the next run.
  ASSERT_EQ(Run("order = '' Util.RemoveClearMemoryAction(a) Util.RemoveClearMemoryAction(b)"), "");
  // It has the same body as the lambda added above but is a different function, so its pointer
  // matches no entry.
  OvyraExtend::Util::RemoveClearMemoryAction(+[] { ++native; });  // never added: nothing goes
  OvyraExtend::Util::ClearMemory();
  EXPECT_EQ(Eval("order"), "a") << "a removal takes the first registration";
  // Running the list does not empty it: the native action, added once, has now run in both
  // ClearMemory calls.
  EXPECT_EQ(native, 2);
  OvyraExtend::Util::_ClearMemProcs.reset();
}

TEST_F(CallablesTest, UtilLogsFromScriptsAtTheirLevels) {
  Korvalith::Kit::Bind<OvyraExtend::kUtil>(L);
  // The checks below compare whole lists, so lines logged earlier would make them fail.
  log.Clear();
  ASSERT_EQ(Run("Util.Log('plain') Util.LogWarning('careful') Util.LogError('broken')"), "");
  // Exact lists per level: a message logged at the wrong level would be missing from one list and
  // extra in another.
  EXPECT_EQ(log.Texts(LogType::Log), std::vector<std::string>{"plain"});
  EXPECT_EQ(log.Texts(LogType::Warning), std::vector<std::string>{"careful"});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"broken"});
}

}  // namespace callables_test
