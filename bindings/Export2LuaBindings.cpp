// The class table "Export2Lua": the script API's bound functions as static members (three
// row files by subject), the public raw functions as members of its instances, its two
// properties as static fields, and a constructor whose objects only reach the raw functions.
#include <vector>

#include "bindings/Export2LuaRows.h"
#include "bindings/GameBindings.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Korvalith::KorvalithObject;
using E = Export2Lua;

namespace {

const Type* Export2LuaType() { return Kit::StaticClassType("Export2Lua", "", kGameModule); }

// An instance only reaches the instance members; the class keeps no state of its own.
class Export2LuaInstance final : public Object {
 public:
  const Type* GetType() const override { return Export2LuaType(); }
};

// Calling the class table makes an instance, whatever the arguments.
Ref<Object> NewExport2Lua() { return MakeRef<Export2LuaInstance>(); }
int Export2LuaConstructor(lua_State* L) { return Kit::Static<&NewExport2Lua>(L); }

// Hand adapter: a raw function as an instance member. Its first result is the success flag,
// which the state's wrapper drops; nil, false or no result at all becomes false and a text,
// which the wrapper raises once the function has done its work.
template <lua_CFunction F>
int AsMember(lua_State* L) {
  const int n = F(L);
  const int flag = lua_gettop(L) - n + 1;
  if (n > 0 && lua_toboolean(L, flag)) return n;
  lua_pushboolean(L, 0);
  if (n >= 2 && !lua_isnil(L, flag + 1))
    lua_pushvalue(L, flag + 1);
  else
    lua_pushliteral(L, "assertion failed!");
  return 2;
}
constexpr lua_CFunction Raw(lua_CFunction f) { return f; }

#define OVYRA_INSTANCE_RAW(Name) Kit::RawFn(#Name, &AsMember<Raw(&E::Name)>, Kit::Side::Instance)

// The raw functions in registration order, then the two properties.
constexpr Kit::MemberDecl kRawAndProperties[] = {
    OVYRA_INSTANCE_RAW(GetBuffList),
    OVYRA_INSTANCE_RAW(GetCSVRow),
    OVYRA_INSTANCE_RAW(SyncTeamPos),
    OVYRA_INSTANCE_RAW(SyncTriggerInfo),
    OVYRA_INSTANCE_RAW(GetSceneInfo),
    OVYRA_INSTANCE_RAW(AFRigLog),
    OVYRA_INSTANCE_RAW(QueueVoicePlayWithServerID),
    OVYRA_INSTANCE_RAW(Get),
    OVYRA_INSTANCE_RAW(Post),
    OVYRA_INSTANCE_RAW(JsonToLua),
    OVYRA_INSTANCE_RAW(JsonToLuaRec),
    OVYRA_INSTANCE_RAW(GetSettingQualityRuleValue),
    OVYRA_INSTANCE_RAW(GetLeftTopPos),
    OVYRA_INSTANCE_RAW(SetSkillReleaseSlot),
    OVYRA_INSTANCE_RAW(SetDynamicSkillReleaseSlot),
    OVYRA_INSTANCE_RAW(PickAllDrop),
    OVYRA_INSTANCE_RAW(GetModelAction),
    OVYRA_INSTANCE_RAW(GetOAID),
    OVYRA_INSTANCE_RAW(JumpToOtherGames),
    OVYRA_INSTANCE_RAW(RegisterJumpToOtherGameCallback),
    OVYRA_INSTANCE_RAW(JumpToOtherGamesWithParam),
    OVYRA_INSTANCE_RAW(SetMiniGameInnerState),
    OVYRA_INSTANCE_RAW(CheckHasNewCopy),
    OVYRA_INSTANCE_RAW(StartMiniGameInner),
    OVYRA_INSTANCE_RAW(GetFollowRideData),
    OVYRA_INSTANCE_RAW(GetFollowRideMasterGlobalId),
    OVYRA_INSTANCE_RAW(GetRideGuestGlobalId),
    OVYRA_INSTANCE_RAW(LoadPicFromURL),
    OVYRA_INSTANCE_RAW(IsSuperEsotericismSkill),
    OVYRA_INSTANCE_RAW(CheckPermissionState),
    OVYRA_INSTANCE_RAW(EscapeURL),
    Kit::Field<&CustomActor::smapShow>("smapShow"),
    Kit::Field<&E::AesKey>("AesKey"),
};

#undef OVYRA_INSTANCE_RAW

}  // namespace

void RegisterExport2Lua(lua_State* L) {
  static const std::vector<Kit::MemberDecl> rows = [] {
    std::vector<Kit::MemberDecl> all;
    for (auto part : {kExport2LuaPlayerRows, kExport2LuaCameraRows, kExport2LuaDeviceRows,
                      std::span<const Kit::MemberDecl>(kRawAndProperties)})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  Kit::RegisterClass(L, {"Export2Lua", Export2LuaType(), nullptr, &Export2LuaConstructor, rows});
}

}  // namespace OvyraExtend
