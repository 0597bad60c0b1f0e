// The script faces of portraits, stage models and the two widgets, called from a script:
// the facade's overloads by argument count, failures raised to the script where the
// facade's table says so, and the static height base read and written.
#include <string>

#include "app/AppBindings.h"
#include "bindings/GameBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "fx/ActorShowImage.h"
#include "fx/UISceneModel.h"
#include "tests/bindings/ClientLists.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace presentation_bindings_test {

using namespace OvyraEngine;

// Portraits count down a static height shared by all tests in the process. It is reset before each
// test so that the exact values below hold, and again afterwards so that no other test inherits
// it.
class PresentationBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    bridge_test::BridgeTest::SetUp();
    Debug::SetEcho(false);
    Engine::Reset();
    OvyraExtend::ActorShowImage::ResetHeights();
    OvyraTest::RegisterClientLists(L);
  }
  void TearDown() override {
    OvyraExtend::ActorShowImage::ResetHeights();
    bridge_test::BridgeTest::TearDown();
    Engine::Reset();
  }
};

TEST_F(PresentationBindings, PortraitFacadeFromAScript) {
  ASSERT_EQ(Run("v = OvyraEngine.Vector3(0, 0, 0)"
                " a = ActorShowImageUtil.CreateImageCommonModel(0, 0, nil, 64, 32, v, false)"
                " b = ActorShowImageUtil.CreateImageCommonModel(0, 0, nil, 64, 32, v, false, 2)"
                " c = ActorShowImageUtil.CreateImageCommonModel(0, 0, nil, 64, 32, v, false, 2, false)"),
            "");
  // Each portrait created lowers the height by 10, and the three overloads with seven, eight and
  // nine arguments made one each: 0 - 3 * 10 = -30.
  EXPECT_EQ(Eval("ActorShowImage.pos_y"), "-30");
  EXPECT_EQ(Eval("a.name"), "actor image");
  // Every overload of the change by its argument count.
  EXPECT_EQ(Run("ActorShowImageUtil.ChangeCommonModel(a, 0, 0)"
                " ActorShowImageUtil.ChangeCommonModel(a, 0, 0, 2)"
                " ActorShowImageUtil.ChangeCommonModel(a, 0, 0, v)"
                " ActorShowImageUtil.ChangeCommonModel(a, 0, 0, 2, v)"
                " ActorShowImageUtil.ChangeCommonModel(a, 0, 0, 2, v, true)"
                " ActorShowImageUtil.SetModelScale(a, 2, 3)"
                " ActorShowImageUtil.SetModelRotation(a, 90)"),
            "");
  // Every model id used so far was 0, and there is no model object to hand out.
  EXPECT_EQ(Eval("tostring(ActorShowImageUtil.GetModelGo(a))"), "nil");
  // Without an image component: quiet for some, a script error for the others.
  ASSERT_EQ(Run("bare = OvyraEngine.GameObject('bare')"), "");
  // The same bare object is accepted silently here, raises an error for the rotation and gets true
  // from the animation call, so scripts cannot rely on one common behaviour.
  EXPECT_EQ(Run("ActorShowImageUtil.ChangeCommonModel(bare, 0, 5)"), "");
  EXPECT_NE(Run("ActorShowImageUtil.SetModelRotation(bare, 5)"), "");
  EXPECT_EQ(Eval("ActorShowImageUtil.ShowDynamicAnimation(bare, 'x')"), "true");
  // The component's own face.
  lua_getglobal(L, "a");
  // The bridge hands back a general object, so the cast has to confirm the real type. Popping the
  // stack afterwards is harmless, as the global `a` still refers to the object.
  auto* go = dynamic_cast<GameObject*>(Korvalith::KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(go, nullptr);
  // Pushed through its base type; the calls below show that the script still gets the component's
  // own methods.
  Korvalith::KorvalithObject::pushValue(L, static_cast<Object*>(go->GetComponent<OvyraExtend::ActorShowImage>().Get()));
  lua_setglobal(L, "img");
  EXPECT_EQ(Run("img:DestroyRt() img:Rotation(5) img:Rotation(v) img:ChangeShow(0, 1, -1, -1, 2)"
                " ActorShowImage.pos_y = -100"),
            "");
  // DestroyRt released the render texture, and neither the rotations nor ChangeShow created a new
  // one.
  EXPECT_FALSE(go->GetComponent<OvyraExtend::ActorShowImage>()->rt);
  EXPECT_EQ(OvyraExtend::ActorShowImage::pos_y, -100);
}

TEST_F(PresentationBindings, CreateImageThroughAnObjectGivesNoValue) {
  // `select('#')` counts the returned values, since a plain assignment would turn no value into
  // nil. The `and` avoids indexing ImageUtilExport in case it does not exist yet.
  ASSERT_EQ(Run("u = ActorShowImageUtil() n = select('#', u:CreateImage({nModelId = 3, tShowIdInfo = {}}))"
                " g = ImageUtilExport and ImageUtilExport.CreateImage"), "");
  EXPECT_EQ(Eval("n"), "0");
  // The image was nevertheless created, as the height moved by one step.
  EXPECT_EQ(Eval("ActorShowImage.pos_y"), "-10");
  EXPECT_NE(Run("u:CreateImage(5)").find("CreateImage: table expected"), std::string::npos);
  // Export makes the object's CreateImage available through the global ImageUtilExport, which is
  // checked next.
  EXPECT_EQ(Run("ActorShowImageUtil.Export(u)"), "");
  EXPECT_EQ(Eval("type(ImageUtilExport.CreateImage)"), "function");
}

TEST_F(PresentationBindings, StageModelFacadeFromAScript) {
  ASSERT_EQ(Run("v = OvyraEngine.Vector3(0, 0, 0)"
                " m = UISceneModelUitl.CreateUISceneModel(0, 0, -1, -1, -1, -1, nil, v, 0, 'Idle', nil, 23)"
                " UISceneModelUitl.SetScale(m, 2)"
                " UISceneModelUitl.PlayAnimation(nil, 'x', 1, false)"),
            "");
  lua_getglobal(L, "m");
  auto* go = dynamic_cast<GameObject*>(Korvalith::KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(go, nullptr);
  // The single factor from the script is applied to all three axes.
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  // A nil collider argument and an object without the stage model component are both raised to the
  // script, while PlayAnimation on nil above was quiet.
  EXPECT_NE(Run("UISceneModelUitl.SetCollider(m, nil, nil, nil, nil, nil)"), "");
  EXPECT_NE(Run("UISceneModelUitl.SetScale(OvyraEngine.GameObject('bare'), 2)"), "");
  EXPECT_EQ(Eval("UISceneModel.pos_y"), "-10");
  // This static belongs to UISceneModel, and the fixture resets only the portraits' heights, so it
  // is put back by hand.
  OvyraExtend::UISceneModel::pos_y = 0;
}

}  // namespace presentation_bindings_test
