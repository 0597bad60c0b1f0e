// "GlobalExport": the raw functions' table, its registration and the table readers the raw
// functions share.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "control/LocalPlayer.h"
#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/LogFilter.h"
#include "engine/core/ProcessState.h"
#include "script_api/Export2Lua.h"

#include "framework/SystemDefine.h"

namespace OvyraExtend {

namespace {

// _funcList's names by table name, for the membership test (looked up without a copy).
struct ViewHash {
  using is_transparent = void;
  // Hashes the text alone. The standard gives a string and a view of equal text the same hash, and
  // find takes a view only when both the hash and the equality are transparent, so is_transparent
  // and std::equal_to<> have to stay together.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using NameSet = std::unordered_set<std::string, ViewHash, std::equal_to<>>;
// Emptied by Export2Lua::Reset, with the rest of the script API's state.
std::unordered_map<std::string, NameSet> gListed;
// The rest of the code goes through this accessor: CheckFuncName adds names to the map and Reset
// empties it.
std::unordered_map<std::string, NameSet>& Listed() { return gListed; }

}  // namespace

// The model row's action name for the top value, truncated to a model id. No argument, an id
// no row has, or an empty cell (the table's null) answers nothing.
int Export2Lua::GetModelAction(lua_State* L) {
  const int top = lua_gettop(L);
  // The value read is the last argument, not the first: a call with two arguments looks up the
  // second.
  if (top < 1) return 0;
  const double v = lua_tonumber(L, top);
  // The test is written as a negated range so that NaN fails it too. It runs before the cast,
  // because converting an out-of-range double to an integer is undefined. -0.5 passes and becomes
  // id 0, 4294967295.5 becomes 4294967295, and 4294967296 is refused.
  if (!(v > -1 && v < 4294967296.0)) return 0;
  const ActorModelDataProvider* models = DataManager::actorModelDataProvider;
  const ActorModelData* row = models ? models->GetActorModelInfo(static_cast<uint32_t>(v)) : nullptr;
  if (!row || row->sActionName.empty()) return 0;
  lua_pushlstring(L, row->sActionName.data(), row->sActionName.size());
  return 1;
}

namespace {
// The skill slots of the last argument's array, elements 1 … n; none without an array.
std::vector<uint32_t> ReadSlots(lua_State* L) {
  std::vector<uint32_t> slots;
  const int at = lua_gettop(L);
  if (at > 0 && lua_istable(L, at)) {
    // lua_objlen gives the array's length without running a metamethod, and the raw reads below
    // skip them as well.
    const int n = static_cast<int>(lua_objlen(L, at));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, at, i);
      const double v = lua_tonumber(L, -1);
      // An element that is no slot number becomes 0 instead of being left out, so the later slots
      // keep their positions: {5, -1, 7.9} is read as 5, 0, 7.
      slots.push_back(std::isfinite(v) && v >= 0 && v <= 4294967295.0 ? static_cast<uint32_t>(v) : 0u);
      // Each pass takes off the value it pushed, so the stack does not grow with the array and the
      // table stays at its index.
      lua_pop(L, 1);
    }
  }
  return slots;
}
}  // namespace

int Export2Lua::SetDynamicSkillReleaseSlot(lua_State* L) {
  const std::vector<uint32_t> slots = ReadSlots(L);
  // Without a local player the slots are read and then dropped; nothing is kept here for a player
  // made later.
  if (ActorMgr::localPlayer) ActorMgr::localPlayer->UpdateReleaseDynamicSkillSlot(slots);
  return 0;
}

int Export2Lua::SetSkillReleaseSlot(lua_State* L) {
  const std::vector<uint32_t> slots = ReadSlots(L);
  try {
    // The vector argument selects the C++ overload, not this raw function again. A std::exception
    // from it ends in the log, so the script's call returns normally with no result in both cases.
    SetSkillReleaseSlot(slots);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(std::string("SetSkillReleaseSlot: ") + e.what());
  }
  return 0;
}

namespace {
// Picks the raw overload of a name that also has a C++ form.
constexpr lua_CFunction Raw(lua_CFunction f) { return f; }
}  // namespace

const std::vector<Export2Lua::RawEntry>& Export2Lua::RawFunctions() {
  using E = Export2Lua;
  // Built once, at the first call, and shared from then on. The row order is the order
  // ExportGlobal registers in, and so the order new names join _funcList. The last field matters
  // to InstanceMembers alone; registration does not look at it.
  static const std::vector<RawEntry> table = {
      {"LoadCSVObject", Raw(&E::LoadCSVObject), false},
      {"LoadCSV", Raw(&E::LoadCSV), false},
      {"GetBattlePanel", Raw(&E::GetBattlePanel), false},
      {"GetGroupServers", Raw(&E::GetGroupServers), false},
      {"GetLocalPlayerAttr", Raw(&E::GetLocalPlayerAttr), false},
      {"CheckNpcSensor", Raw(&E::CheckNpcSensor), false},
      {"CheckCollectionShow", Raw(&E::CheckCollectionShow), false},
      {"TrackNearestCollection", Raw(&E::TrackNearestCollection), false},
      {"SetActorDisposeState", Raw(&E::SetActorDisposeState), false},
      {"GetPlayerInfo", Raw(&E::GetPlayerInfo), false},
      {"GetPlayerPosition", Raw(&E::GetPlayerPosition), false},
      {"getNearNpcId", Raw(&E::getNearNpcId), false},
      {"SaveDataToLocal", Raw(&E::SaveDataToLocal), false},
      {"LoadDataFromLocal", Raw(&E::LoadDataFromLocal), false},
      {"OpenLocalFile", Raw(&E::OpenLocalFile), false},
      {"CloseLocalFile", Raw(&E::CloseLocalFile), false},
      {"GetRevivedRule", Raw(&E::GetRevivedRule), false},
      {"GetCityPoint", Raw(&E::GetCityPoint), false},
      {"GetCurrentCityPoint", Raw(&E::GetCurrentCityPoint), false},
      {"GetCurrentAreanTransfer", Raw(&E::GetCurrentAreanTransfer), false},
      {"DeleteLocalFile", Raw(&E::DeleteLocalFile), false},
      {"GetBuffList", Raw(&E::GetBuffList), true},
      {"GetCSVRow", Raw(&E::GetCSVRow), true},
      {"SyncTriggerInfo", Raw(&E::SyncTriggerInfo), true},
      {"GetSceneWeatherDefine", Raw(&E::GetSceneWeatherDefine), false},
      {"GetSceneWeatherConfig", Raw(&E::GetSceneWeatherConfig), false},
      {"GetSceneInfo", Raw(&E::GetSceneInfo), true},
      {"GetActorPosition", Raw(&E::GetActorPosition), false},
      {"CheckActorExistBuff", Raw(&E::CheckActorExistBuff), false},
      {"GetBuffList", Raw(&E::GetBuffList), true},  // a second time: refused by the name check
      {"Pay", Raw(&E::Pay), false},
      {"Get", Raw(&E::Get), true},
      {"RegisterLocalPushNotification", Raw(&E::RegisterLocalPushNotification), false},
      {"GetNotifyOpenAct", Raw(&E::GetNotifyOpenAct), false},
      {"Post", Raw(&E::Post), true},
      {"JsonToLua", Raw(&E::JsonToLua), true},
      {"JsonToLuaRec", Raw(&E::JsonToLuaRec), true},
      {"SyncTeamPos", Raw(&E::SyncTeamPos), true},
      {"SetSkillReleaseSlot", Raw(&E::SetSkillReleaseSlot), true},
      {"GetSettingQualityRuleValue", Raw(&E::GetSettingQualityRuleValue), true},
      {"LoadCsvMap", Raw(&E::LoadCsvMap), false},
      {"SetDynamicSkillReleaseSlot", Raw(&E::SetDynamicSkillReleaseSlot), true},
      {"GetLeftTopPos", Raw(&E::GetLeftTopPos), true},
      {"GetModelAction", Raw(&E::GetModelAction), true},
      {"SetFuncTypeValue", Raw(&E::SetFuncTypeValue), false},
      {"SetLocalPlayJobId", Raw(&E::SetLocalPlayJobId), false},
      {"IOSPay", Raw(&E::IOSPay), false},
      {"IOSPaySendURL", Raw(&E::IOSPaySendURL), false},
      {"IOSSubmitRoleData", Raw(&E::IOSSubmitRoleData), false},
      {"AFRigLog", Raw(&E::AFRigLog), true},
      {"QueueVoicePlayWithServerID", Raw(&E::QueueVoicePlayWithServerID), true},
      {"GetOAID", Raw(&E::GetOAID), true},
      {"JumpToOtherGames", Raw(&E::JumpToOtherGames), true},
      {"LoadPicFromURL", Raw(&E::LoadPicFromURL), true},
      {"GetFollowRideData", Raw(&E::GetFollowRideData), true},
      {"GetFollowRideMasterGlobalId", Raw(&E::GetFollowRideMasterGlobalId), true},
      {"GetRideGuestGlobalId", Raw(&E::GetRideGuestGlobalId), true},
      {"IsSuperEsotericismSkill", Raw(&E::IsSuperEsotericismSkill), true},
      {"CheckPermissionState", Raw(&E::CheckPermissionState), true},
      {"JumpToOtherGamesWithParam", Raw(&E::JumpToOtherGamesWithParam), true},
      {"RegisterJumpToOtherGameCallback", Raw(&E::RegisterJumpToOtherGameCallback), true},
      {"EscapeURL", Raw(&E::EscapeURL), true},
      {"StartMiniGameInner", Raw(&E::StartMiniGameInner), true},
      {"SetMiniGameInnerState", Raw(&E::SetMiniGameInnerState), true},
      {"CheckHasNewCopy", Raw(&E::CheckHasNewCopy), true},
  };
  return table;
}

std::vector<Export2Lua::RawEntry> Export2Lua::InstanceMembers() {
  std::vector<RawEntry> out;
  for (const RawEntry& e : RawFunctions()) {
    bool seen = false;
    // A linear search through what was already taken, so the first instance row of a name wins:
    // GetBuffList stands in the table twice and comes out once.
    for (const RawEntry& o : out) seen = seen || std::string(o.name) == e.name;
    if (e.instance && !seen) out.push_back(e);
  }
  out.push_back({"PickAllDrop", &PickAllDrop, true});  // an instance member only
  return out;
}

namespace {
// The state Export last filled; a process reset forgets it with the handlers it held.
lua_State* exportedState = nullptr;
}  // namespace

void Export2Lua::Export(lua_State* L) {
  // A new script state is a reload: the old scripts' platform handlers go with them.
  if (exportedState && exportedState != L) ReleaseScriptHandlers();
  // The pointer is kept for comparison only. A first export, or a repeated one for the same state,
  // therefore leaves the platform handlers in place.
  exportedState = L;
  ExportGlobal(L);
}

void Export2Lua::ExportGlobal(lua_State* L) {
  // Running this again for a state that already has the names changes nothing, since CheckFuncName
  // refuses each of them.
  for (const RawEntry& e : RawFunctions()) RegisterFunc(L, e.fn, e.name, _globalName);
}

void Export2Lua::RegisterFunc(lua_State* L, lua_CFunction f, std::string_view funcName, std::string_view tableName) {
  // The check also marks the name as taken, so it must run once per registration and before
  // anything is stored. A refused name keeps the function it was given first.
  if (!CheckFuncName(L, funcName, tableName)) return;
  if (tableName.empty()) {
    lua_pushcfunction(L, f);
    // The copy into a std::string supplies the terminating zero that lua_setglobal needs and a
    // view does not promise.
    lua_setglobal(L, std::string(funcName).c_str());
    return;
  }
  lua_pushlstring(L, tableName.data(), tableName.size());
  // The raw read does not set off an __index handler on the globals table. A global of this name
  // that is missing or is no table gets replaced by a new table below.
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlstring(L, tableName.data(), tableName.size());
    // Duplicates the new table, because lua_settable takes the key and the value off the stack;
    // the remaining reference is the one filled below.
    lua_pushvalue(L, -2);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
  lua_pushlstring(L, funcName.data(), funcName.size());
  lua_pushcfunction(L, f);
  lua_rawset(L, -3);
  // Clears the whole frame, not just the table pushed here, so a caller must not keep values on
  // the stack across this call. The refusal and the global-function path above leave the stack as
  // they found it.
  lua_settop(L, 0);
}

// The refusal is kept per state, in the state's registry (by table name, then function
// name), so a new state gets its own table; the process-wide list records the order names
// were first registered in.
bool Export2Lua::CheckFuncName(lua_State* L, std::string_view funcName, std::string_view tableName) {
  // Only the address matters: it is unique in the process, so as a light userdata key it cannot
  // meet another registry entry.
  static char tag;
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, &tag);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &tag);
    // lua_rawset removes the key and the value, so a second reference is pushed to keep the name
    // table on the stack for the steps below.
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_pushlstring(L, tableName.data(), tableName.size());
  lua_pushvalue(L, -1);
  // Before this read the stack holds the registry table, the table name and a copy of that name.
  // The read uses up the copy, and the name itself stays for storing a new inner table.
  lua_rawget(L, -3);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 64);
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    // The stack is now registry table, name, inner table, name, inner table, which puts the
    // registry table at -5. The store removes the top two and leaves the inner table on top, just
    // as when it already existed.
    lua_rawset(L, -5);
  }
  lua_pushlstring(L, funcName.data(), funcName.size());
  lua_pushvalue(L, -1);
  lua_rawget(L, -3);
  // Any value other than nil counts as known; the mark written below is true.
  const bool known = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!known) {
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
  }
  // Drops the helper tables and names in one step, whichever branches ran, so the caller's stack
  // is back at its old height.
  lua_settop(L, top);
  if (known) return false;
  auto& byTable = Listed()[std::string(tableName)];
  // The registry decides whether a state accepts a name, and this set decides whether the name is
  // listed. A second state registering the same name gets true but adds no second entry to
  // _funcList.
  if (byTable.find(funcName) == byTable.end()) {
    byTable.emplace(funcName);
    // Function f in table T is listed as T.f, and a plain global function as f.
    _funcList.push_back(tableName.empty() ? std::string(funcName) : std::string(tableName) + "." + std::string(funcName));
  }
  return true;
}

// Both expect the table on top and leave it there.
int32_t Export2Lua::GetTableInt(lua_State* L, const std::string& key) {
  lua_pushlstring(L, key.data(), key.size());
  // The key is on top, so the table is at -2. The raw read sees the table's own fields and nothing
  // inherited through a metatable.
  lua_rawget(L, -2);
  int32_t v = 0;
  // A numeric string counts as a number, so "12" gives 12. A string with no number in it, a
  // boolean or a missing key gives 0, which the caller cannot tell from a stored 0.
  if (lua_type(L, -1) == LUA_TNUMBER || lua_type(L, -1) == LUA_TSTRING) {
    const double d = lua_tonumber(L, -1);
    // Clamping comes before the cast, which would be undefined outside the int32 range. 3.9 gives
    // 3, -3.9 gives -3 and 3000000000 gives 2147483647, while NaN and the infinities leave 0.
    if (std::isfinite(d)) v = static_cast<int32_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0));
  }
  lua_pop(L, 1);
  return v;
}

std::optional<std::string> Export2Lua::GetTableString(lua_State* L, const std::string& key) {
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  // Stays empty for a missing key and for values that are neither string nor number, so a caller
  // can tell those from a stored empty string.
  std::optional<std::string> v;
  if (lua_type(L, -1) == LUA_TNUMBER || lua_type(L, -1) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);  // a number is converted on the stack copy
    // Copied before the pop, since Lua guarantees the pointer only while the value is on the
    // stack. Taking the length along keeps text with zero bytes whole.
    v = std::string(s, n);
  }
  lua_pop(L, 1);
  return v;
}

void Export2Lua::Reset() {
  CloseAllLocalFiles();
  ReleaseScriptHandlers();
  // With no state remembered, the next Export counts as a first one and releases no handlers; they
  // have just been released here.
  exportedState = nullptr;
  AesKey = SystemDefine::aesKey;
  Listed().clear();
  OvyraEngine::LogFilter::Set(OvyraEngine::LogType::Log);
}

// The constant exists for its initializer, which hands Reset to ProcessState while the program's
// statics are set up.
static const bool kExportReset =
    OvyraEngine::ProcessState::OnReset("script API statics", OvyraEngine::ProcessState::Layer::ScriptApi, &Export2Lua::Reset);

}  // namespace OvyraExtend
