#pragma once
// The scripts' facade over actor images, and the raw script function table
// "ImageUtilExport" with "CreateImage". `obj` is always an "actor image" scene object.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "fx/ActorShowImage.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

// Scripts may make an object of it, which has no state: it serves to reach CreateImage.
class ActorShowImageUtil final : public OvyraEngine::Object {
  OVYRA_TYPE(ActorShowImageUtil)
 public:
  static inline std::vector<std::string> _funcList;
  static inline const std::string _imageUtilName = "ImageUtilExport";

  // A new "actor image" under the parent on the character path (the raw function's work).
  static OvyraEngine::GameObject* CreateImage(uint16_t model_id, uint16_t body, uint16_t weapon, uint16_t back,
                                              uint16_t wings, OvyraEngine::Transform* parent, int32_t w, int32_t h,
                                              OvyraEngine::Vector3 model_offset, bool show_bg, float model_scale,
                                              const std::map<ShowType, int32_t>& showIdInfo, bool replace);
  static OvyraEngine::GameObject* CreateImageCommonModel(int32_t type, uint16_t model_id, OvyraEngine::Transform* parent,
                                                         int32_t w, int32_t h, OvyraEngine::Vector3 model_offset,
                                                         bool show_bg, float model_scale = -1, bool replace = true);
  static void ChangeCommonModel(OvyraEngine::GameObject* obj, int32_t type, uint16_t model_id);
  static void ChangeCommonModel(OvyraEngine::GameObject* obj, int32_t type, uint16_t model_id, float model_scale,
                                OvyraEngine::Vector3 model_offset);
  static void ChangeCommonModel(OvyraEngine::GameObject* obj, int32_t type, uint16_t model_id,
                                OvyraEngine::Vector3 model_offset);
  static void ChangeCommonModel(OvyraEngine::GameObject* obj, int32_t type, uint16_t model_id, float model_scale);
  static void ChangeCommonModel(OvyraEngine::GameObject* obj, int32_t type, uint16_t model_id, float model_scale,
                                OvyraEngine::Vector3 model_offset, bool replace);
  static void ChangeActorShow(OvyraEngine::GameObject* obj, uint16_t model_id, uint16_t body, uint16_t weapon);
  static void ChangeActorShow(OvyraEngine::GameObject* obj, uint16_t model_id, uint16_t body, uint16_t weapon,
                              uint16_t back);
  static void ChangeActorShow(OvyraEngine::GameObject* obj, uint16_t model_id, uint16_t body, uint16_t weapon,
                              uint16_t back, OvyraEngine::Vector3 model_offset, bool replace);
  static void ChangeActorShow(OvyraEngine::GameObject* obj, uint16_t model_id, uint16_t body, uint16_t weapon,
                              uint16_t back, float model_scale, OvyraEngine::Vector3 model_offset, bool replace);
  static void ShowCommonEffect(OvyraEngine::GameObject* obj, uint32_t effectId, const std::optional<std::string>& bone);
  static void SetExtraOptions(OvyraEngine::GameObject* obj, OvyraEngine::Ref<Korvalith::LuaTable> table);
  static void SetModelRotation(OvyraEngine::GameObject* obj, float y);
  static void SetModelInitRotation(OvyraEngine::GameObject* obj, OvyraEngine::Vector3 euler);
  static void SetModelScale(OvyraEngine::GameObject* obj, float x, float y);
  static OvyraEngine::GameObject* GetModelGo(OvyraEngine::GameObject* obj);
  static OvyraEngine::Transform* GetRootContentRtf(OvyraEngine::GameObject* obj);
  static void SeJueseBgEffectPos(OvyraEngine::GameObject* obj, OvyraEngine::Vector3 pos);
  static void SetJueseBgEffectRotation(OvyraEngine::GameObject* obj, OvyraEngine::Vector3 euler);
  static bool ShowDynamicAnimation(OvyraEngine::GameObject* obj, const std::string& clip);
  static bool SetDontDesotryOnLoaded(OvyraEngine::GameObject* obj);
  static void SetModelRootVisible(OvyraEngine::GameObject* obj, bool bShow);

  // Registers the raw functions in the state; runs on the script-loading worker while it
  // owns the state.
  static void Export(lua_State* L);
  // The table's function (a global with an empty table name); a name already registered
  // and present in the state is left alone.
  static void RegisterFunc(lua_State* L, const std::string& tableName, const std::string& funcName, lua_CFunction f);
  // True, with the name recorded, when the list did not hold it.
  static bool CheckFuncName(const std::string& tableName, const std::string& funcName);

  // "ImageUtilExport.CreateImage" (t): the new "actor image", or a script error.
  static int CreateImage(lua_State* L);

 private:
  // The component, or an error for the calling script.
  static ActorShowImage& Require(OvyraEngine::GameObject* obj);
};

}  // namespace OvyraExtend
