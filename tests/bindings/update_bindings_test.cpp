// The per-frame and late-frame update components as scripts drive them: the native handler
// replaced, added to and taken from by script functions, the script function field, and a
// failing script callback reported while the frame goes on.
#include <string>

#include "app/AppBindings.h"
#include "app/FrameComponents.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "tests/bindings/TracedBindings.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace update_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Both components behave alike; each case runs on both.
struct Kind {
  const char* name;
  Ref<Object> (*add)(GameObject*, int* nativeCalls);
};

using namespace traced_bindings;

template <class C>
Ref<Object> AddWithNative(GameObject* go, int* calls) {
  Ref<C> c = go->AddComponent<C>();
  using Handle = typename IsRef<decltype(C::OnUpdateHandle)>::Pointee;
  c->OnUpdateHandle = MakeDelegate<Handle>([calls] {
    ++*calls;
    AppendTrace("native");
  });
  return c;
}

const Kind kKinds[] = {
    {"UpdateComponent", &AddWithNative<UpdateComponent>},
    {"LateUpdateComponent", &AddWithNative<LateUpdateComponent>},
};

class UpdateBindings : public bridge_test::BridgeTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    BindGameWithTrace(L);
    gTrace.clear();
    go = GameObject::Create("Ticker");
    comp = GetParam().add(go.Get(), &nativeCalls);
    Korvalith::KorvalithObject::pushValue(L, comp);
    lua_setglobal(L, "c");
    ASSERT_EQ(Run("f = function() trace('f') end g = function() trace('g') end"), "");
  }
  void TearDown() override {
    go = nullptr;
    comp = nullptr;
    BridgeTest::TearDown();
    Engine::Reset();
  }
  // One frame's trace.
  std::string Tick() {
    gTrace.clear();
    Engine::Frame(0.016f);
    return gTrace;
  }
  Ref<GameObject> go;
  Ref<Object> comp;
  int nativeCalls = 0;
};

TEST_P(UpdateBindings, ScriptsReplaceAddToAndTakeFromTheNativeHandler) {
  Engine::Frame(0.016f);  // the start step
  struct Step {
    const char* code;
    const char* trace;
  };
  const Step steps[] = {
      {"", "native"},
      {"c.OnUpdateHandle = {'+=', f}", "native f"},  // the native handler is kept
      {"c.OnUpdateHandle = {'+=', g}", "native f g"},
      {"c.OnUpdateHandle = {'-', f}", "native g"},
      {"c.OnUpdateHandle = {'-', f}", "native g"},  // not there: nothing changes
      {"c.OnUpdateHandle = f", "f"},                // replaces the native handler too
      {"c.OnUpdateHandle = nil", ""},
      {"c.OnLuaUpdateHandle = g c.OnUpdateHandle = f", "f g"},  // native first, then the field
      {"c.OnLuaUpdateHandle = nil", "f"},
  };
  for (const auto& s : steps) {
    ASSERT_EQ(Run(s.code), "") << s.code;
    EXPECT_EQ(Tick(), s.trace) << s.code;
  }
}

TEST_P(UpdateBindings, TheHandlerIsWriteOnlyAndTheFunctionFieldReadsBack) {
  EXPECT_TRUE(bridge_test::Contains(Run("local x = c.OnUpdateHandle"), "property OnUpdateHandle is write only"));
  EXPECT_EQ(Eval("c.OnLuaUpdateHandle"), "nil");
  ASSERT_EQ(Run("c.OnLuaUpdateHandle = f"), "");
  EXPECT_EQ(Eval("c.OnLuaUpdateHandle == f"), "true");
  EXPECT_EQ(Run("c.OnUpdateHandle = 5"),
            "Exception: expect valid Delegate\n  at " + std::string(GetParam().name) + ".set_OnUpdateHandle");
  EXPECT_EQ(Run(std::string(GetParam().name) + "()"), "Exception: Can't new this object");
}

TEST_P(UpdateBindings, AFailingScriptCallbackIsLoggedAndTheFrameGoesOn) {
  Engine::Frame(0.016f);
  ASSERT_EQ(Run("c.OnUpdateHandle = {'+=', function() error('boom') end} c.OnUpdateHandle = {'+=', g} "
                "c.OnLuaUpdateHandle = function() error('bang') end"),
            "");
  log.Clear();
  EXPECT_EQ(Tick(), "native g");  // the handler after the failing one still runs
  EXPECT_EQ(Tick(), "native g");
  EXPECT_GE(log.CountContaining("boom"), 2);
  EXPECT_GE(log.CountContaining("bang"), 2);
  EXPECT_EQ(lua_gettop(L), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, UpdateBindings, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace update_bindings_test
