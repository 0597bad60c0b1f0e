/*
 * Creates actor images for scripts and forwards changes to them. A raw Lua call enters through
 * CreateImage(lua_State*), whose table argument is read field by field, cut to the native integer
 * widths and handed to the typed CreateImage. The other image members take a scene object, find
 * its ActorShowImage component and pass the call on. They differ in what a dead object or an
 * absent component leads to: an error, a silent skip or a plain null or false. Export places the
 * raw function in a Lua table, and a static list of names remembers registrations across script
 * states.
 */
#include "fx/ActorShowImageUtil.h"

#include <algorithm>

#include "engine/core/NumberCast.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "framework/OwnerThread.h"
#include "native/lua/LuaExt.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithObject;

OVYRA_TYPE_IMPL(ActorShowImageUtil, Object, "", kGameModule, kTypeNone)

namespace {

// Null covers both a dead object and a live one without the component, so callers that must tell
// the two apart test the object first.
ActorShowImage* Image(GameObject* obj) {
  if (!Alive(obj)) return nullptr;
  auto c = obj->GetComponent<ActorShowImage>();
  return Alive(c) ? c.Get() : nullptr;
}
// The members that pass over an object without a show image still fail on no object.
ActorShowImage* ImageOfObject(GameObject* obj) {
  if (!Alive(obj)) throw NullReferenceException("Object reference not set to an instance of an object");
  return Image(obj);
}

// ---- reads of the raw function's table; each leaves the stack as it found it.

// The value under the key pushed; the caller pops it.
int PushKey(lua_State* L, int t, const char* key) {
  // The raw get runs no metamethods, so a field offered only through __index reads as absent. The
  // index t must be absolute, because the key just pushed would shift a relative one.
  lua_pushstring(L, key);
  lua_rawget(L, t);
  return lua_type(L, -1);
}

// Numbers only: any other value reads as missing (0). Defined for NaN and huge values.
int64_t Integer(lua_State* L, int t, const char* key) {
  int64_t v = 0;
  // The type is tested before lua_tonumber, which would also convert a numeric string: "12" reads
  // as 0 here.
  if (PushKey(L, t, key) == LUA_TNUMBER) v = KorvalithObject::TruncSaturate(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}

double Number(lua_State* L, int t, const char* key) {
  double v = 0;
  if (PushKey(L, t, key) == LUA_TNUMBER) v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

// Takes real booleans only. The number 1 counts as true in Lua conditions but reads as false here.
bool Flag(lua_State* L, int t, const char* key) {
  bool v = false;
  if (PushKey(L, t, key) == LUA_TBOOLEAN) v = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return v;
}

// Keeps the low 16 bits, so values outside the range wrap instead of clamping: 65537 gives 1 and
// -1 gives 65535.
uint16_t Cut16(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu); }
// Keeps the low 32 bits and reads them as signed: 4294967295 gives -1. Going through unsigned
// types makes the masking well defined for negative input.
int32_t Cut32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu)); }

Transform* Parent(lua_State* L, int t) {
  Transform* p = nullptr;
  // An object of another type casts to null, so it reads the same as a missing parent and raises
  // no error.
  if (PushKey(L, t, "parent") == LUA_TUSERDATA) p = dynamic_cast<Transform*>(KorvalithObject::checkObj(L, lua_gettop(L)));
  lua_pop(L, 1);
  return p;
}

Vector3 Vect(lua_State* L, int t) {
  Vector3 v(0, 0, 0);
  if (PushKey(L, t, "tVect") == LUA_TTABLE) {
    float x = 0, y = 0, z = 0;
    // Zero is the success answer. On any other result the vector stays at zero, and whatever was
    // written to x, y and z is ignored.
    if (luaS_checkVector3(L, lua_gettop(L), &x, &y, &z) == 0) v = Vector3(x, y, z);
  }
  // Cutting back to t restores the height only because the table is the topmost value when this is
  // called; anything above it would be dropped too. ShowIds relies on the same condition.
  lua_settop(L, t);
  return v;
}

// Keys are truncated to integers before they are stored, so 1.2 and 1.7 both land on key 1. The
// pair visited last then wins, and lua_next promises no order.
std::map<ShowType, int32_t> ShowIds(lua_State* L, int t) {
  std::map<ShowType, int32_t> out;
  if (PushKey(L, t, "tShowIdInfo") == LUA_TTABLE) {
    const int info = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, info) != 0) {
      // Number keys and values only; lua_next needs the key left as it is.
      if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER)
        out[static_cast<ShowType>(Cut32(KorvalithObject::TruncSaturate(lua_tonumber(L, -2))))] =
            Cut32(KorvalithObject::TruncSaturate(lua_tonumber(L, -1)));
      // Pops the value and leaves the key, from which the next lua_next continues. One pop more or
      // less would break the traversal.
      lua_pop(L, 1);
    }
  }
  lua_settop(L, t);
  return out;
}

// Pushes the new image, or an error message; answers the result count, or -1 for an error.
int CreateImageOnStack(lua_State* L) {
  // The argument is whatever lies on top, so with several arguments the last one has to be the
  // table.
  const int t = lua_gettop(L);
  if (t < 1 || !lua_istable(L, t)) {
    lua_pushstring(L, "CreateImage: table expected");
    return -1;
  }
  // Each failure is caught here and becomes a message plus -1, since an exception leaving this
  // function would run into the interpreter's frames. The locals, the map among them, are
  // destroyed by the return, before the wrapper raises the script error.
  try {
    // An absent id arrives as 0, whereas CreateImageCommonModel passes -1 for the parts it does
    // not take.
    const uint16_t model = Cut16(Integer(L, t, "nModelId"));
    const uint16_t body = Cut16(Integer(L, t, "nBodyId"));
    const uint16_t weapon = Cut16(Integer(L, t, "nWeaponId"));
    const uint16_t back = Cut16(Integer(L, t, "nBackId"));
    const uint16_t wings = Cut16(Integer(L, t, "nWingsId"));
    Transform* parent = Parent(L, t);
    const int32_t w = Cut32(Integer(L, t, "width"));
    const int32_t h = Cut32(Integer(L, t, "height"));
    const Vector3 offset = Vect(L, t);
    const bool showBg = Flag(L, t, "bShowBg");
    // Without nScale the scale is 0, not the -1 that the header gives CreateImageCommonModel as
    // its default.
    const float scale = OvyraEngine::NarrowToFloat(Number(L, t, "nScale"));
    const std::map<ShowType, int32_t> ids = ShowIds(L, t);
    const bool replace = Flag(L, t, "bReplaceEffectMatieral");
    GameObject* go = ActorShowImageUtil::CreateImage(model, body, weapon, back, wings, parent, w, h, offset, showBg,
                                                     scale, ids, replace);
    lua_settop(L, t);
    KorvalithObject::pushValue(L, static_cast<Object*>(go));
    return 1;
  } catch (const std::exception& e) {
    lua_settop(L, t);
    const std::string text = std::string("CreateImage: ") + ExceptionText(e);
    // The length goes along, so a zero byte inside the exception text does not cut the message
    // short.
    lua_pushlstring(L, text.data(), text.size());
    return -1;
  } catch (...) {
    lua_settop(L, t);
    lua_pushstring(L, "CreateImage: unknown failure");
    return -1;
  }
}

}  // namespace

// No C++ object lives in this frame, so the script error may unwind it.
int ActorShowImageUtil::CreateImage(lua_State* L) {
  const int n = CreateImageOnStack(L);
  // The message left on top of the stack becomes the error value, and lua_error does not return.
  if (n < 0) return lua_error(L);
  return n;
}

// The object is tested before the component, so the two failures carry different messages and
// obj->name() is reached only for a live object. The reference returned is to a component that was
// alive at the call.
ActorShowImage& ActorShowImageUtil::Require(GameObject* obj) {
  if (!Alive(obj)) throw NullReferenceException("Object reference not set to an instance of an object");
  ActorShowImage* c = Image(obj);
  if (!c) throw NullReferenceException(Format("{0} has no ActorShowImage", obj->name()));
  return *c;
}

GameObject* ActorShowImageUtil::CreateImage(uint16_t model_id, uint16_t body, uint16_t weapon, uint16_t back,
                                            uint16_t wings, Transform* parent, int32_t w, int32_t h, Vector3 offset,
                                            bool show_bg, float model_scale, const std::map<ShowType, int32_t>& info,
                                            bool replace) {
  Ref<GameObject> go = GameObject::Create("actor image");
  go->AddComponent<RectTransform>();
  auto img = go->AddComponent<ActorShowImage>();
  img->InitShowTypeInfo(info);
  // The type is fixed at -1 on this path, as in ChangeActorShow. The caller gets a plain pointer
  // and no share in ownership.
  img->Init(-1, model_id, body, weapon, back, wings, parent, w, h, offset, show_bg, model_scale, replace);
  return go.Get();
}

GameObject* ActorShowImageUtil::CreateImageCommonModel(int32_t type, uint16_t model_id, Transform* parent, int32_t w,
                                                       int32_t h, Vector3 offset, bool show_bg, float model_scale,
                                                       bool replace) {
  Ref<GameObject> go = GameObject::Create("actor image");
  go->AddComponent<RectTransform>();
  auto img = go->AddComponent<ActorShowImage>();
  img->InitShowTypeInfo({});
  // Body, weapon, back and wings are all -1 and the show type info is empty, so the type and the
  // model id are the only ids a caller chooses here.
  img->Init(type, model_id, -1, -1, -1, -1, parent, w, h, offset, show_bg, model_scale, replace);
  return go.Get();
}

// The four short forms fill the gaps with scale -1, a zero offset and replace true, then call the
// six-argument form, which alone does the lookup. With four arguments the type of the last one
// decides: a float is a scale, a Vector3 an offset.
void ActorShowImageUtil::ChangeCommonModel(GameObject* obj, int32_t type, uint16_t id) {
  ChangeCommonModel(obj, type, id, -1, Vector3(0, 0, 0), true);
}
void ActorShowImageUtil::ChangeCommonModel(GameObject* obj, int32_t type, uint16_t id, float scale, Vector3 offset) {
  ChangeCommonModel(obj, type, id, scale, offset, true);
}
void ActorShowImageUtil::ChangeCommonModel(GameObject* obj, int32_t type, uint16_t id, Vector3 offset) {
  ChangeCommonModel(obj, type, id, -1, offset, true);
}
void ActorShowImageUtil::ChangeCommonModel(GameObject* obj, int32_t type, uint16_t id, float scale) {
  ChangeCommonModel(obj, type, id, scale, Vector3(0, 0, 0), true);
}
void ActorShowImageUtil::ChangeCommonModel(GameObject* obj, int32_t type, uint16_t id, float scale, Vector3 offset,
                                           bool replace) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ChangeShow(type, id, -1, -1, -1, scale, offset, replace);
}

// These overloads fix the type at -1 and pass scale -1.0f where the caller gives none. None of
// them takes wings, which are given only at creation.
void ActorShowImageUtil::ChangeActorShow(GameObject* obj, uint16_t id, uint16_t body, uint16_t weapon) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ChangeShow(-1, id, body, weapon, -1.0f);
}
void ActorShowImageUtil::ChangeActorShow(GameObject* obj, uint16_t id, uint16_t body, uint16_t weapon, uint16_t back) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ChangeShow(-1, id, body, weapon, back, -1.0f);
}
void ActorShowImageUtil::ChangeActorShow(GameObject* obj, uint16_t id, uint16_t body, uint16_t weapon, uint16_t back,
                                         Vector3 offset, bool replace) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ChangeShow(-1, id, body, weapon, back, -1.0f, offset, replace);
}
void ActorShowImageUtil::ChangeActorShow(GameObject* obj, uint16_t id, uint16_t body, uint16_t weapon, uint16_t back,
                                         float scale, Vector3 offset, bool replace) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ChangeShow(-1, id, body, weapon, back, scale, offset, replace);
}

void ActorShowImageUtil::ShowCommonEffect(GameObject* obj, uint32_t effectId, const std::optional<std::string>& bone) {
  if (ActorShowImage* c = ImageOfObject(obj)) c->ShowCommonEffect(effectId, bone);
}

// The table has to be disposed on each path that does not hand it to the image. For a dead object
// this must happen before ImageOfObject, which throws; for a live object without an image the else
// branch does it.
void ActorShowImageUtil::SetExtraOptions(GameObject* obj, Ref<Korvalith::LuaTable> table) {
  if (!Alive(obj) && table) table->Dispose();
  if (ActorShowImage* c = ImageOfObject(obj)) {
    c->SetExtraOptions(std::move(table));
  } else if (table) {
    table->Dispose();
  }
}

void ActorShowImageUtil::SetModelRotation(GameObject* obj, float y) { Require(obj).Rotation(y); }
void ActorShowImageUtil::SetModelInitRotation(GameObject* obj, Vector3 euler) { Require(obj).Rotation(euler); }
void ActorShowImageUtil::SetModelScale(GameObject* obj, float x, float y) { Require(obj).SetModelScale(x, y); }

GameObject* ActorShowImageUtil::GetModelGo(GameObject* obj) {
  // A dead object answers null, but a live one without an image still throws from Require.
  // SetDontDesotryOnLoaded draws the same line, with false in place of null.
  if (!Alive(obj)) return nullptr;
  return Require(obj).GetModelGo();
}

Transform* ActorShowImageUtil::GetRootContentRtf(GameObject* obj) { return Require(obj).GetRootContentRtf(); }
void ActorShowImageUtil::SeJueseBgEffectPos(GameObject* obj, Vector3 pos) { Require(obj).SeJueseBgEffectPos(pos); }
void ActorShowImageUtil::SetJueseBgEffectRotation(GameObject* obj, Vector3 euler) {
  Require(obj).SetJueseBgEffectRotation(euler);
}
bool ActorShowImageUtil::ShowDynamicAnimation(GameObject* obj, const std::string&) { return Alive(obj); }

bool ActorShowImageUtil::SetDontDesotryOnLoaded(GameObject* obj) {
  if (!Alive(obj)) return false;
  return Require(obj).SetDontDesotryOnLoaded();
}

// Calls Image directly instead of ImageOfObject, so a dead object is passed over as quietly as one
// without an image.
void ActorShowImageUtil::SetModelRootVisible(GameObject* obj, bool bShow) {
  if (ActorShowImage* c = Image(obj)) c->SetModelRootVisible(bShow);
}

// ---- registration

namespace {
bool Registered(lua_State* L, const std::string& tableName, const std::string& funcName) {
  const int top = lua_gettop(L);
  if (tableName.empty()) {
    lua_getglobal(L, funcName.c_str());
  } else {
    lua_getglobal(L, tableName.c_str());
    if (lua_istable(L, -1)) {
      lua_pushstring(L, funcName.c_str());
      lua_rawget(L, -2);
    }
  }
  // When the table does not exist, the nil from lua_getglobal is still on top and the answer is
  // false. A function written in Lua under this name does not count either, so RegisterFunc would
  // replace it.
  const bool found = lua_iscfunction(L, -1);
  lua_settop(L, top);
  return found;
}
}  // namespace

// Looks up and records in one step, so a second call with the same names answers false.
// "ImageUtilExport" and "CreateImage" are listed as "ImageUtilExport.CreateImage"; with an empty
// table name the function name stands alone.
bool ActorShowImageUtil::CheckFuncName(const std::string& tableName, const std::string& funcName) {
  OVYRA_ASSERT_OWNER_THREAD("ActorShowImageUtil's registered-function list");
  std::string full = tableName.empty() ? funcName : tableName + "." + funcName;
  if (std::find(_funcList.begin(), _funcList.end(), full) != _funcList.end()) return false;
  _funcList.push_back(std::move(full));
  return true;
}

void ActorShowImageUtil::RegisterFunc(lua_State* L, const std::string& tableName, const std::string& funcName,
                                      lua_CFunction f) {
  // The list outlives a script state: a restarted state that lacks the function gets it again.
  if (!CheckFuncName(tableName, funcName) && Registered(L, tableName, funcName)) return;
  if (tableName.empty()) {
    lua_pushcclosure(L, f, 0);
    lua_setglobal(L, funcName.c_str());
    return;
  }
  lua_getglobal(L, tableName.c_str());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    // lua_setglobal pops its value, so the duplicate keeps the new table on the stack for the
    // store below.
    lua_pushvalue(L, -1);
    lua_setglobal(L, tableName.c_str());
  }
  lua_pushstring(L, funcName.c_str());
  lua_pushcclosure(L, f, 0);
  lua_settable(L, -3);
  // Empties the whole stack, not just the table, so the caller must have nothing left on it that
  // it needs. The branch for globals leaves the stack as it was.
  lua_settop(L, 0);
}

// The lua_CFunction parameter selects the lua_State* overload of CreateImage here.
void ActorShowImageUtil::Export(lua_State* L) { RegisterFunc(L, _imageUtilName, "CreateImage", &CreateImage); }

// The constant exists so that KeepDefaults is called with the name list during static
// initialisation.
static const bool kActorShowImageUtilDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "actor show image util", OvyraEngine::ProcessState::Layer::World, ActorShowImageUtil::_funcList);
}  // namespace OvyraExtend
