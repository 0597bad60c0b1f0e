#pragma once
// The global tables the scripts find at start-up, and the game's class list for the
// script server.
#include <cstdint>
#include <string>

#include "actors/CustomActor.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

// "GlobalExport": the script API's global table (made when missing; its functions come
// with the script API).
struct Export2Lua {
  static void Export(lua_State* L);

  // The script remote calls' protocol set-up, on the process-wide LuaRpc.
  static void SetPackName(const std::string& name);
  static void SetUnPackName(const std::string& name);
  static void AddPackProtocol(int32_t id, const std::string& name, const std::string& param);
  static void AddUnPackProtocol(int32_t id, const std::string& name, const std::string& param);
  static uint32_t GetUnpackKey();
  static uint32_t GetPackKey();

  // Whether the scene is shown; the selection marker reads it.
  static inline bool& smapShow = CustomActor::smapShow;
  // Refreshes the selected target's marker.
  static void UpdateSelectedEffect();
  // The visibility keep distance: the play function's nActorCompDis × 0.001, 0 without a row.
  static void SetFuncType(int32_t funcType, bool hangUpLock);

  // ----- world objects -----
  // Shows or hides every collection point of the task and, to show, makes its held points;
  // nothing without a local player.
  static bool CheckCollectionShow(int32_t taskId, bool isShow);
  static void TrackNearestCollection(int32_t collectionId, int32_t nCount);
  static void SetActorDisposeState(uint32_t globalId, bool isDispose);
  static void CheckUnusedCommonModel();
  // Sets an NPC's task state, making a held one when it is to show.
  static void UpdateNpcState(uint32_t globalId, int32_t state, int32_t isShow);
};

// "ImageUtilExport": the portrait functions' global table.
struct ActorShowImageUtil {
  static void Export(lua_State* L);
};

}  // namespace OvyraExtend
