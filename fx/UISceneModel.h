#pragma once
// A character or shared model standing in a UI stage (a scene loaded behind a UI screen)
// and drawn by that stage's own camera: the model on a chosen render layer, a default
// animation, a black look of its character materials and back, one effect on a bone and
// an optional click collider whose taps on the model or on named parts reach scripts.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/ColliderPointer.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/core/List.h"
#include "framework/Callables.h"
#include "fx/EffectInstance.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraExtend {

class ResHelper;
struct ActorShowData;

// The values of the three character-material properties before the black look.
struct MaterialRecord {
  OvyraEngine::Vector4 ccLAPE;         // "_CC_LAPE"
  OvyraEngine::Color metallicColor;    // "metallic_color"
  OvyraEngine::Vector4 ccNMRB;         // "_CC_NMRB"
};

using StringList = OvyraEngine::List<std::string>;

// Orders counted references by the object they hold.
struct RefLess {
  template <class T>
  bool operator()(const OvyraEngine::Ref<T>& a, const OvyraEngine::Ref<T>& b) const {
    return std::less<const T*>()(a.Get(), b.Get());
  }
};

// The click handler on the collider's object.
class UISceneMouseComponent final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IMouseAsButtonHandler {
  OVYRA_TYPE(UISceneMouseComponent)
 public:
  std::function<void()> OnMouseDownHandle;
  std::function<void(const std::string&)> OnMouseDownSubHandle;
  OvyraEngine::Ref<OvyraEngine::Camera> mUISceneCamera;
  OvyraEngine::Ref<StringList> mIgnoreArray;
  OvyraEngine::Ref<StringList> mTouchArray;

  void Init(OvyraEngine::Camera* camera, OvyraEngine::Ref<StringList> ignoreList, OvyraEngine::Ref<StringList> touchList);
  // Whether UI elements under the screen point block a tap.
  bool hasHitUI(OvyraEngine::Vector2 screen) const;
  // A press that began on the collider was released over it, at that screen point.
  void OnTap(OvyraEngine::Vector2 screen);
  void OnMouseUpAsButton() override;
};

class UISceneModel final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UISceneModel)
 public:
  // Scripts assign, add to or take from it, never read it.
  using OnModelLoadedCallBack = Callables::OnModelLoadedCallBack;
  using GameObjectRef = OvyraEngine::Ref<OvyraEngine::GameObject>;

  GameObjectRef model;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> old_materials;
  OvyraEngine::Ref<OnModelLoadedCallBack> onModelLoadedCallBack;
  OvyraEngine::Ref<Korvalith::LuaFunction> onLuaLoadedCallBack;
  int32_t type = -1;
  uint16_t model_id = 0;
  int32_t show_id_body = -1, show_id_weapon = -1, show_id_back = -1, show_id_wings = -1;
  uint32_t effectId = 0;
  std::string boneName;
  bool destoryed = false;
  OvyraEngine::Ref<EffectInstance> effectInstance;
  int32_t modelLayer = 23;
  std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>> renderers;
  std::map<OvyraEngine::Ref<OvyraEngine::Material>, MaterialRecord, RefLess> materialRecords;
  OvyraEngine::Ref<UISceneMouseComponent> mouseComponent;
  OvyraEngine::Ref<OvyraEngine::BoxCollider> boxCollider;
  std::vector<GameObjectRef> showObj;
  std::vector<const ActorShowData*> dataInfo;

  // Lowered by 10 by every Init; scripts read and write it, the component does not use it.
  static inline int32_t pos_y = 0;
  static int32_t PosY() { return pos_y; }
  // On the owner thread only, as every write of pos_y.
  static void SetPosY(int32_t v);

  void Init(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon, int32_t show_id_back,
            int32_t show_id_wings, OvyraEngine::Transform* parent, OvyraEngine::Vector3 model_offset, float model_scale,
            const std::string& animName, OvyraEngine::Ref<Korvalith::LuaFunction> fLoadedCall, int32_t layer);
  void ChangeShow(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon, int32_t show_id_back,
                  float model_scale, OvyraEngine::Vector3 model_offset);
  void Rotation(float y);
  void Rotation(OvyraEngine::Vector3 euler);
  void PlayAnimation(const std::string& animName, float speed, bool bOnce);
  void SetDefaultAnimation(const std::string& animName) { defalutAnimaName = animName; }
  void SetBRDFShader(bool bBlack);
  void ShowCommonEffect(uint32_t effectId, const std::optional<std::string>& boneName);
  void CheckShowEffect();
  OvyraEngine::Ref<EffectInstance> PlayEffectInBone(uint32_t effectId, const std::string& boneName,
                                                    EffectInstance::LoadFunction finish);
  // The bone, or the model's own transform for an empty or unknown name; fails before a load.
  OvyraEngine::Transform* GetBone(const std::string& boneName) const;
  OvyraEngine::GameObject* GetModelGo() const { return model.Get(); }
  void SetScale(float model_scale);
  // False until a model with a "body" has loaded; a missing list fails.
  bool SetCollider(OvyraEngine::Camera* camera, OvyraEngine::Ref<StringList> ignoreList,
                   OvyraEngine::Ref<StringList> touchList, OvyraEngine::Ref<Korvalith::LuaFunction> mouseDown,
                   OvyraEngine::Ref<Korvalith::LuaFunction> mouseSubDown);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void UpdateShow();
  void onModelLoaded(OvyraEngine::GameObject* newModel);
  void destoryModel();
  void ClearEffect();

  OvyraEngine::Ref<ResHelper> res_cache;
  std::string defalutAnimaName;
  float ratationX = 0, ratationZ = 0;
};

// The scripts' facade; `obj` is a "ui scene model" scene object. Scripts may make an
// object of it, which has no state.
class UISceneModelUitl final : public OvyraEngine::Object {
  OVYRA_TYPE(UISceneModelUitl)
 public:
  static OvyraEngine::GameObject* CreateUISceneModel(int32_t type, uint16_t model_id, int32_t show_id_body,
                                                     int32_t show_id_weapon, int32_t show_id_back, int32_t show_id_wings,
                                                     OvyraEngine::Transform* parent, OvyraEngine::Vector3 model_offset,
                                                     float model_scale, const std::string& animName,
                                                     OvyraEngine::Ref<Korvalith::LuaFunction> fLoadedCall, int32_t layer);
  static void DestroyUISceneModel(OvyraEngine::GameObject* obj);
  static void ChangeActorShow(OvyraEngine::GameObject* obj, uint16_t model_id, uint16_t body, uint16_t weapon,
                              uint16_t back, float model_scale, OvyraEngine::Vector3 model_offset);
  static void ShowCommonEffect(OvyraEngine::GameObject* obj, uint32_t effectId, const std::optional<std::string>& bone);
  static void SetModelRotation(OvyraEngine::GameObject* obj, float y);
  static void SetModelInitRotation(OvyraEngine::GameObject* obj, OvyraEngine::Vector3 euler);
  static OvyraEngine::GameObject* GetModelGo(OvyraEngine::GameObject* obj);
  static void PlayAnimation(OvyraEngine::GameObject* obj, const std::string& animName, float speed, bool bOnce);
  static void SetDefaultAnimation(OvyraEngine::GameObject* obj, const std::string& animName);
  static void SetBRDFShader(OvyraEngine::GameObject* obj, bool bBlack);
  static void SetScale(OvyraEngine::GameObject* obj, float model_scale);
  static void SetCollider(OvyraEngine::GameObject* obj, OvyraEngine::GameObject* cameraGo,
                          OvyraEngine::Ref<StringList> ignoreList, OvyraEngine::Ref<StringList> touchList,
                          OvyraEngine::Ref<Korvalith::LuaFunction> mouseDown,
                          OvyraEngine::Ref<Korvalith::LuaFunction> mouseSubDown);
};

}  // namespace OvyraExtend
