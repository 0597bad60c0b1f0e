// The script value types: arithmetic, equality, constants, normalising, rotation, and the
// native push and check carrying their metatables.
#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace bridge_test {
namespace {

class ValueTypeScriptTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    for (BindFunction f : BindOvyra::GetBindList()) f(L);
    KorvalithValueType::reg(L);
    ASSERT_EQ(lua_gettop(L), 0);
  }
};

TEST_F(ValueTypeScriptTest, ExpressionsGiveTheirValues) {
  struct Case {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"OvyraEngine.Vector3.New(1, 2, 3) + OvyraEngine.Vector3.New(1, 1, 1)", "Vector3(2.000000,3.000000,4.000000)"},
      {"OvyraEngine.Vector3.New(1, 2, 3) - OvyraEngine.Vector3.one", "Vector3(0.000000,1.000000,2.000000)"},
      {"-OvyraEngine.Vector3.New(1, 2)", "Vector3(-1.000000,-2.000000,-0.000000)"},
      {"2 * OvyraEngine.Vector3.New(1, 2, 3)", "Vector3(2.000000,4.000000,6.000000)"},
      {"OvyraEngine.Vector3.New(2, 4, 6) / 2", "Vector3(1.000000,2.000000,3.000000)"},
      {"OvyraEngine.Vector3.Cross(OvyraEngine.Vector3.right, OvyraEngine.Vector3.up)", "Vector3(0.000000,0.000000,1.000000)"},
      {"OvyraEngine.Vector3.Dot(OvyraEngine.Vector3.New(1, 2, 3), OvyraEngine.Vector3.New(4, 5, 6))", "32"},
      {"OvyraEngine.Vector3.New(3, 4, 0).magnitude", "5"},
      {"OvyraEngine.Vector3.Normalize(OvyraEngine.Vector3.New(0, 0, 5))", "Vector3(0.000000,0.000000,1.000000)"},
      {"OvyraEngine.Vector3.Normalize(OvyraEngine.Vector3.New(0.000001, 0, 0))", "Vector3(0.000000,0.000000,0.000000)"},
      {"OvyraEngine.Vector3.Angle(OvyraEngine.Vector3.right, OvyraEngine.Vector3.up)", "90.000000764848"},
      {"OvyraEngine.Vector3.Distance(OvyraEngine.Vector3.zero, OvyraEngine.Vector3.New(0, 3, 4))", "5"},
      {"OvyraEngine.Vector3.New(1, 2, 3) == OvyraEngine.Vector3.New(1 + 0.000005, 2, 3)", "true"},
      {"OvyraEngine.Vector3.New(1, 2, 3) == OvyraEngine.Vector3.New(1 + 0.00002, 2, 3)", "false"},
      {"OvyraEngine.Vector3", "Class Vector3"},
      {"OvyraEngine.Vector3.New(1, 2, 3).Clone", "nil"},
      {"OvyraEngine.Vector3.New(1, 2, 3).unknown", "nil"},
      {"OvyraEngine.Color.New(1, 0, 0).a", "1"},
      {"OvyraEngine.Color.New(0.5, 0.5, 0.5, 1) == OvyraEngine.Color.gray", "true"},
      {"OvyraEngine.Color.New(0.5, 0.5, 0.5, 1) == OvyraEngine.Color.New(0.500001, 0.5, 0.5, 1)", "false"},
      {"OvyraEngine.Color.red * OvyraEngine.Color.New(0.5, 1, 1, 0.5)", "Color(0.500000,0.000000,0.000000,0.500000)"},
      {"OvyraEngine.Color", "Class Color"},
      {"OvyraEngine.Quaternion.New().w", "0"},
      {"OvyraEngine.Quaternion.Normalize(OvyraEngine.Quaternion.New(0, 0, 0, 2))", "Quaternion(0.000000,0.000000,0.000000,0.500000)"},
      {"OvyraEngine.Quaternion.Euler(0, 90, 0) * OvyraEngine.Vector3.forward", "Vector3(1.000000,0.000000,0.000000)"},
      {"OvyraEngine.Quaternion.identity * OvyraEngine.Quaternion.Euler(0, 0, 90) == OvyraEngine.Quaternion.Euler(0, 0, 90)", "true"},
      {"OvyraEngine.Vector2.New(3, 4):Magnitude()", "5"},
      {"OvyraEngine.Vector2.New(1, 2) * 2", "Vector2(2.000000,4.000000)"},
      {"OvyraEngine.Vector2.Dot(OvyraEngine.Vector2.New(1, 2), OvyraEngine.Vector2.New(3, 4))", "11"},
      {"OvyraEngine.Vector2.zero.normalized.x ~= OvyraEngine.Vector2.zero.normalized.x", "true"},
      {"OvyraEngine.Vector4.New(1, 2, 3, 4) + OvyraEngine.Vector4.one", "Vector4(2.000000,3.000000,4.000000,5.000000)"},
      {"OvyraEngine.Vector4", "Class Vector4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.expected) << c.expr;
}

// Worked values, computed from the defining formulas outside the chunk.
TEST_F(ValueTypeScriptTest, FunctionsMeetWorkedValues) {
  ASSERT_EQ(Run(R"(
    V3 = OvyraEngine.Vector3
    function damp(cx, tx, vx, smooth, maxSpeed, dt)
      local vel = V3.New(vx, 0, 0)
      local r, v = V3.SmoothDamp(V3.New(cx, 0, 0), V3.New(tx, 0, 0), vel, smooth, maxSpeed, dt)
      return r, v, rawequal(v, vel)
    end
    d1, dv1, same = damp(0, 10, 0, 1, nil, 0.1)
    d2, dv2 = damp(0, 10, 0, 1, 1, 0.1)
    d3, dv3 = damp(9.99, 10, 100, 1, nil, 0.1)
    d4, dv4 = damp(0, 10, 5, 1, nil, 0.1)
    rt = V3.RotateTowards(V3.New(1, 0, 0), V3.New(0, 0, 2), math.pi / 4, 0.5)
    rt2 = V3.RotateTowards(V3.New(1, 0, 0), V3.New(3, 0, 0), 1, 0.5)
    sl = V3.Slerp(V3.New(1, 0, 0), V3.New(0, 2, 0), 0.5)
    sl2 = V3.Slerp(V3.New(1, 0, 0), V3.New(-1, 0, 0), 0.5)
    ou, ov, ow = V3.New(2, 0, 0), V3.New(1, 1, 0), V3.New(1, 1, 1)
    V3.OrthoNormalize(ou, ov, ow)
    lin = OvyraEngine.Color.New(0.5, 0.04, 2, 0.3).linear
    gam = OvyraEngine.Color.New(0.5, 0.002, 2, 0.3).gamma
    gam0 = OvyraEngine.Color.New(-1, 0, 1, 1).gamma
    aa, ax = OvyraEngine.Quaternion.ToAngleAxis(OvyraEngine.Quaternion.Euler(0, 90, 0))
    ia, ix = OvyraEngine.Quaternion.ToAngleAxis(OvyraEngine.Quaternion.identity)
  )"), "");
  struct Case {
    const char* expr;
    double expected;
  } cases[] = {
      // exp(-w dt) by its series: e = 1 / (1 + x + 0.48x^2 + 0.235x^3), x = 0.2
      {"d1.x", 0.17263406165}, {"dv1.x", 3.27578864612}, {"same and 1 or 0", 1},
      {"d2.x", 0.01726340617}, {"dv2.x", 0.32757886461},  // change clamped to maxSpeed * smoothTime
      {"d3.x", 10}, {"dv3.x", 0},                          // overshoot: stops on the target
      {"d4.x", 0.58210764241}, {"dv4.x", 6.55157729223},  // v' = (v - w temp) e, with a velocity to start from
      {"rt.x", 1.06066017178}, {"rt.y", 0}, {"rt.z", 1.06066017178},
      {"rt2.x", 1.5}, {"rt2.y", 0},
      {"sl.x", 1.06066017178}, {"sl.y", 1.06066017178}, {"sl.z", 0},
      {"sl2.x", 0}, {"sl2.y", 0}, {"sl2.z", -1},
      {"ou.x", 1}, {"ov.x", 0}, {"ov.y", 1}, {"ow.x", 0}, {"ow.y", 0}, {"ow.z", 1},
      {"lin.r", 0.21404114048}, {"lin.g", 0.00309597523}, {"lin.b", 5.27803164309}, {"lin.a", 0.3},
      {"gam.r", 0.73536063529}, {"gam.g", 0.02584}, {"gam.b", 1.33483368591}, {"gam.a", 0.3},
      {"gam0.r", 0}, {"gam0.g", 0}, {"gam0.b", 1.055 - 0.055},
      {"aa", 1.57079632679}, {"ax.x", 0}, {"ax.y", 1}, {"ax.z", 0},
      {"ia", 0}, {"ix.x", 1}, {"ix.y", 0},
  };
  for (const Case& c : cases) {
    std::string got = Eval(c.expr);
    EXPECT_NEAR(std::stod(got), c.expected, 2e-5) << c.expr << " = " << got;
  }
}

TEST_F(ValueTypeScriptTest, ConstantsAreFreshAndUnknownAssignmentsFail) {
  EXPECT_EQ(Run("a = OvyraEngine.Vector3.zero b = OvyraEngine.Vector3.zero a.x = 5"), "");
  EXPECT_EQ(Eval("b.x"), "0");
  EXPECT_EQ(Eval("rawequal(a, b)"), "false");
  EXPECT_TRUE(Contains(Run("local v = OvyraEngine.Vector3.New() v.w = 1"), "Not found w"));
  std::string err = Run("local v = OvyraEngine.Vector3.one * OvyraEngine.Vector3.one");
  EXPECT_TRUE(Contains(err, "unexpect type of arguments, got table,table")) << err;
  EXPECT_EQ(Run("v = OvyraEngine.Vector3.New(3, 0, 4) v:Normalize()"), "");
  EXPECT_EQ(Eval("v"), "Vector3(0.600000,0.000000,0.800000)");
}

TEST_F(ValueTypeScriptTest, SlerpLeavesItsInputsAlone) {
  ASSERT_EQ(Run(R"(
    a = OvyraEngine.Quaternion.Euler(0, 10, 0)
    b = OvyraEngine.Quaternion.Euler(0, 80, 0)
    a0, b0 = tostring(a), tostring(b)
    m = OvyraEngine.Quaternion.Slerp(a, b, 0.5)
  )"), "");
  EXPECT_EQ(Eval("tostring(a) == a0 and tostring(b) == b0"), "true");
  EXPECT_EQ(Eval("m == OvyraEngine.Quaternion.Euler(0, 45, 0)"), "true");
}

TEST_F(ValueTypeScriptTest, NativeValuesCrossWithTheScriptMetatables) {
  KorvalithObject::pushValue(L, OvyraEngine::Vector3(1, 2, 3));
  lua_setglobal(L, "pushed");
  EXPECT_EQ(Eval("pushed + OvyraEngine.Vector3.one"), "Vector3(2.000000,3.000000,4.000000)");
  EXPECT_EQ(Eval("pushed.magnitude > 3.7"), "true");
  ASSERT_EQ(Run("made = OvyraEngine.Quaternion.Euler(0, 90, 0)"), "");
  lua_getglobal(L, "made");
  OvyraEngine::Quaternion q;
  KorvalithObject::checkType(L, -1, q);
  lua_pop(L, 1);
  OvyraEngine::Vector3 r = q * OvyraEngine::Vector3::forward();
  EXPECT_NEAR(r.x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.z, 0.0f, 1e-5f);
  // The rotation's Euler angles still come from the native side.
  EXPECT_EQ(Run("e = made.eulerAngles"), "");
  EXPECT_EQ(Eval("math.floor(e.y + 0.5)"), "90");
  EXPECT_EQ(Run("made.eulerAngles = OvyraEngine.Vector3.New(0, 0, 90)"), "");
  EXPECT_EQ(Eval("made == OvyraEngine.Quaternion.Euler(0, 0, 90)"), "true");
}

TEST(ValueTypeScriptAlone, WithoutEngineBindingsItOnlyPrintsANotice) {
  OvyraEngine::Debug::SetEcho(false);
  auto state = MakeRef<KorvalithState>(0);
  lua_State* L = state->L();
  KorvalithObject::init(L);
  std::string printed;
  KorvalithState::logDelegate = [&](const std::string& t) { printed += t; };
  KorvalithValueType::reg(L);
  KorvalithState::logDelegate = nullptr;
  lua_getglobal(L, "OvyraEngine");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  EXPECT_TRUE(Contains(printed, "ValueTypeScript")) << printed;
  state->Dispose();
}

}  // namespace
}  // namespace bridge_test
