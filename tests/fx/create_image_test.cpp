// The raw script function "ImageUtilExport.CreateImage": registration once per state into
// the table (made when missing), the key table with wrong types read as missing values,
// a script error for a non-table, one result without a success flag, the stack as found.
#include "tests/fx/portrait_fixture.h"

#include "fx/ActorShowImageUtil.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

using namespace portrait_fixture;
using Korvalith::KorvalithObject;
using Korvalith::KorvalithState;

namespace {

// Drives the raw script function from inside a real script state: Call builds a line of script,
// runs it and keeps the first result, and Created turns that result into the portrait component
// whose fields are checked. Set-up prepares the object bridge and the export before any script
// runs, and publishes the same panel once as a transform and once as a game object. The tests also
// watch the height of the script stack, which has to be left as it was found. The last test skips
// CreateImage and hands option tables straight to a component.
class RawCreate : public PortraitFixture {
 protected:
  void SetUp() override {
    PortraitFixture::SetUp();
    ActorShowImage::ResetHeights();
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    ActorShowImageUtil::Export(L);
    panel = GameObject::Create("panel");
    panel->AddComponent<RectTransform>();
    // Only panelTf works as a parent. panelGo is the same panel as a game object, kept for the
    // case where a parent of the wrong type must read as missing.
    KorvalithObject::pushValue(L, static_cast<Object*>(panel->transform()));
    lua_setglobal(L, "panelTf");
    KorvalithObject::pushValue(L, static_cast<Object*>(panel.Get()));
    lua_setglobal(L, "panelGo");
  }
  void TearDown() override {
    // The stack is emptied and the state disposed while the engine fixture is still up, because
    // script values may refer to engine objects.
    lua_settop(L, 0);
    state->Dispose();
    state = nullptr;
    ActorShowImage::ResetHeights();
    PortraitFixture::TearDown();
  }
  // Runs `return ImageUtilExport.CreateImage(<args>)`; the error text, or "" with the result kept.
  std::string Call(const std::string& args, int* results = nullptr) {
    const int top = lua_gettop(L);
    std::string code = "return ImageUtilExport.CreateImage(" + args + ")";
    std::string err;
    // Both steps leave their message on top of the stack when they fail. A line that does not
    // compile is never run, since the second call is skipped.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) err = lua_tostring(L, -1);
    if (results) *results = lua_gettop(L) - top;
    // The first result sits just above the old top. After an error created keeps its earlier
    // value, so callers that loop have to clear it themselves.
    if (err.empty() && lua_gettop(L) > top) created = KorvalithObject::checkObj(L, top + 1);
    lua_settop(L, top);
    return err;
  }
  ActorShowImage* Created() {
    auto* go = dynamic_cast<GameObject*>(created);
    // The cast gives null for an empty result as well as for an object of another type, so a test
    // can assert on one pointer.
    return go ? go->GetComponent<ActorShowImage>().Get() : nullptr;
  }

  Ref<KorvalithState> state;
  // Belongs to state and must not be used after Dispose.
  lua_State* L = nullptr;
  Ref<GameObject> panel;
  Object* created = nullptr;
};

TEST_F(RawCreate, RegistersOncePerStateIntoAnExistingOrNewTable) {
  lua_getglobal(L, "ImageUtilExport");
  ASSERT_TRUE(lua_istable(L, -1));
  lua_getfield(L, -1, "CreateImage");
  EXPECT_TRUE(lua_iscfunction(L, -1));
  lua_settop(L, 0);
  EXPECT_EQ(ActorShowImageUtil::_funcList, std::vector<std::string>{"ImageUtilExport.CreateImage"});
  // Again in the same state: nothing; a table the scripts already made keeps its keys.
  ActorShowImageUtil::Export(L);
  // The list still has one entry, so the second export was recognised as a repeat for this state.
  EXPECT_EQ(ActorShowImageUtil::_funcList.size(), 1u);
  Ref<KorvalithState> other = MakeRef<KorvalithState>(0);
  lua_State* L2 = other->L();
  luaL_dostring(L2, "ImageUtilExport = {keep = 1}");
  lua_pushinteger(L2, 5);  // the registration empties the stack
  ActorShowImageUtil::Export(L2);
  EXPECT_EQ(lua_gettop(L2), 0);
  lua_getglobal(L2, "ImageUtilExport");
  lua_getfield(L2, -1, "keep");
  EXPECT_EQ(lua_tointeger(L2, -1), 1);
  // The value of keep now lies on top of the stack, which puts the table at -2.
  lua_getfield(L2, -2, "CreateImage");
  EXPECT_TRUE(lua_iscfunction(L2, -1));
  lua_settop(L2, 0);
  other->Dispose();
  // A bare name becomes a global.
  ActorShowImageUtil::RegisterFunc(L, "", "CreateImage", &ActorShowImageUtil::CreateImage);
  lua_getglobal(L, "CreateImage");
  EXPECT_TRUE(lua_iscfunction(L, -1));
  lua_settop(L, 0);
}

TEST_F(RawCreate, ReadsTheKeyTableAndAnswersTheObjectAlone) {
  int results = 0;
  // The body of -1 wraps to 65535, the plain table counts as a vector only because its metatable
  // carries the type name, and key 2 of tShowIdInfo arrives as eJianQi with id 4.
  ASSERT_EQ(Call("{nModelId = 3, nBodyId = -1, nWeaponId = 1, parent = panelTf, width = 300, height = 400,"
                 " tVect = setmetatable({1, 2, 3}, {__typename = 'Vector3'}), bShowBg = false, nScale = 2, tShowIdInfo = {[2] = 4}, bReplaceEffectMatieral = true}",
                 &results),
            "");
  // Exactly one value comes back, with no success flag in front of it.
  EXPECT_EQ(results, 1);
  ActorShowImage* img = Created();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->type, -1);
  EXPECT_EQ(img->model_id, 3);
  EXPECT_EQ(img->show_id_body, 65535);  // the character path, body cut to 16 bits
  EXPECT_EQ(img->rtWidth, 300);
  EXPECT_EQ(img->rtHeight, 400);
  EXPECT_FLOAT_EQ(img->modelScale, 2);
  EXPECT_EQ(img->ShowIdInfo, (std::map<ShowType, int32_t>{{ShowType::eJianQi, 4}}));
  EXPECT_TRUE(img->replaceEffectMatieral);
  EXPECT_EQ(img->transform()->parent(), panel->transform());
  EXPECT_EQ(img->modelRoot->transform()->localPosition(), Vector3(1, 2, 3));
  FinishAll();
  EXPECT_TRUE(img->model);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RawCreate, WrongTypesReadAsMissingValuesAndANonTableIsAScriptError) {
  struct Case {
    const char* args;
    const char* error;  // null: an image with the missing values
  } cases[] = {
      {"", "CreateImage: table expected"},
      {"5", "CreateImage: table expected"},
      {"'t'", "CreateImage: table expected"},
      {"nil", "CreateImage: table expected"},
      {"{}", nullptr},
      {"{nModelId = 'x', nBodyId = {}, width = true, height = '7', parent = panelGo, tVect = 5, bShowBg = 1,"
       " nScale = 'big', tShowIdInfo = 'x', bReplaceEffectMatieral = 0}",
       nullptr},
      {"{tVect = {1, 2, 3}, tShowIdInfo = {x = 1, [1] = 'a', [3] = {}}}", nullptr},
      {"{nModelId = 1e300, width = -1e300, height = 0/0, nBodyId = -1e300}", nullptr},
  };
  // The last row passes numbers beyond any integer range and a not-a-number value; they too must
  // give an image instead of an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Without this, an image from the previous case could pass for the result of this one.
    created = nullptr;
    lua_pushinteger(L, 42);  // something already on the stack stays
    const std::string err = Call(c.args);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
    if (c.error) {
      // Searched for rather than compared, because a script error can carry position text in front
      // of the message.
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      continue;
    }
    EXPECT_EQ(err, "");
    ActorShowImage* img = Created();
    ASSERT_NE(img, nullptr);
    // The second test picks the rows that begin with "{n", which are the wrong types and the huge
    // numbers; the row left for the else branch is the one with the plain tVect table.
    if (std::string(c.args) == "{}" || c.args[1] == 'n') {
      EXPECT_EQ(img->modelRoot->transform()->localPosition(), Vector3(0, 0, 0));
      EXPECT_FALSE(img->replaceEffectMatieral);
      EXPECT_TRUE(img->ShowIdInfo.empty());
      EXPECT_EQ(img->transform()->parent(), nullptr);  // a scene object is not a transform
    } else {
      // A plain table is no script vector; keys and values that are not numbers are skipped.
      EXPECT_EQ(img->modelRoot->transform()->localPosition(), Vector3(0, 0, 0));
      EXPECT_TRUE(img->ShowIdInfo.empty());
    }
    // These images have no parent, so destroying the panel would not remove them.
    EngineObject::DestroyImmediate(img->gameObject());
  }
}

}  // namespace

namespace {

TEST_F(RawCreate, ExtraOptionsReadTheTablesTextFormAndPresenceFlags) {
  struct Case {
    const char* table;
    bool loads;
    // Presence counts, not the value: bHideShadow = false still hides the shadow, and bNoPlayAnim
    // = 0 still turns the animation off.
    bool hideShadow, playAnim;
  } cases[] = {
      {"{nModelId = 7, sPoint = 'mount_pt', bHideShadow = false}", true, true, true},
      {"{nModelId = '7', bNoPlayAnim = 0}", true, false, false},
      {"{nModelId = 'seven'}", false, false, true},
      {"{sPoint = 'mount_pt'}", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto img = GameObject::Create("img")->AddComponent<ActorShowImage>();
    ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.table).c_str()), 0);
    Ref<Korvalith::LuaTable> t;
    // The reference taken here keeps the table usable after the stack is cleared on the next line.
    ASSERT_TRUE(KorvalithObject::checkType(L, -1, t));
    lua_settop(L, 0);
    const int before = Users("ab/extra");
    img->SetExtraOptions(t);
    // No load is finished in this test: the user count already rises when the request is made.
    EXPECT_EQ(Users("ab/extra") > before, c.loads);
    EXPECT_EQ(img->bHideShadow, c.hideShadow);
    EXPECT_EQ(img->bPlayAnim, c.playAnim);
    if (c.loads) {
      // The number 7 and the text '7' lead to the same id.
      EXPECT_EQ(img->nAdditionModelId, 7u);
    }
    EngineObject::DestroyImmediate(img->gameObject());
  }
}

}  // namespace
