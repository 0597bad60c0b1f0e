#pragma once
// A live portrait of a character or shared model inside a UI panel: a private orthographic
// camera that sees only the "UI" layer renders the model into a temporary texture, which a
// raw image filling the parent shows. Every image's camera stands at its own height so
// that no portrait camera sees another portrait's model. Around the model: an optional
// background, an extra attached model, three ornaments and one effect on a bone.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorExtendPart.h"
#include "actors/ActorTypes.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/ui/UIElements.h"
#include "fx/EffectInstance.h"

namespace Korvalith {
class LuaTable;
}

namespace OvyraExtend {

class ResHelper;
struct ActorShowData;

enum class ShowType : int32_t { eFlyback = 1, eJianQi = 2, eFootPrint = 3 };

class ActorShowImage final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ActorShowImage)
 public:
  using GameObjectRef = OvyraEngine::Ref<OvyraEngine::GameObject>;

  GameObjectRef rootContent;
  GameObjectRef modelRoot;
  GameObjectRef model;
  GameObjectRef footprintModel, flyBackModel, jianQiModel;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> old_materials;
  OvyraEngine::Vector3 ve3BgEffectPos{0, 0, 10.58f};
  OvyraEngine::Vector3 ve3BgRotation;
  OvyraEngine::Ref<OvyraEngine::Transform> bgEffectRtf;
  std::map<ShowType, int32_t> ShowIdInfo;
  std::map<ActorExtendPartType, OvyraEngine::Ref<ActorExtendPart>> actorExtendPartDic;
  int32_t type = -1;
  uint16_t model_id = 0;
  int32_t show_id_body = -1, show_id_weapon = -1, show_id_back = -1, show_id_wings = -1;
  uint32_t effectId = 0;
  std::string boneName;
  bool destoryed = false;
  OvyraEngine::Ref<EffectInstance> effectInstance;
  OvyraEngine::Ref<OvyraEngine::Camera> _camera;
  OvyraEngine::Ref<OvyraEngine::RenderTexture> rt;
  int32_t rtWidth = 0, rtHeight = 0;
  OvyraEngine::Ref<OvyraEngine::RawImage> rawImg;
  std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>> renderers;
  float modelScaleX = 1, modelScaleY = 1, modelScale = 1;
  GameObjectRef additionModel;
  uint32_t nAdditionModelId = 0;
  bool bHideShadow = false;
  bool bPlayAnim = true;
  bool replaceEffectMatieral = false;
  std::vector<GameObjectRef> showObj;
  std::vector<const ActorShowData*> dataInfo;

  // The height base of the next portrait camera. Heights of destroyed images are given
  // back and taken again before a new one is made, so the base does not sink for ever.
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline int32_t pos_y = 0;
  static int32_t PosY() { return pos_y; }
  // On the owner thread only, as every write of pos_y.
  static void SetPosY(int32_t v);
  // Heights given back by destroyed images (tests, restarts clear it with pos_y).
  static void ResetHeights();

  void Init(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon, int32_t show_id_back,
            int32_t show_id_wings, OvyraEngine::Transform* parent, int32_t w, int32_t h,
            OvyraEngine::Vector3 model_offset, bool show_bg, float model_scale, bool replaceEffectMatieral);
  void InitShowTypeInfo(const std::map<ShowType, int32_t>& info) { ShowIdInfo = info; }
  void ChangeShow(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon, float model_scale);
  void ChangeShow(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon,
                  int32_t show_id_back, float model_scale);
  void ChangeShow(int32_t type, uint16_t model_id, int32_t show_id_body, int32_t show_id_weapon,
                  int32_t show_id_back, float model_scale, OvyraEngine::Vector3 model_offset,
                  bool replaceEffectMatieral);
  void CreateRt();
  void DestroyRt();
  void Rotation(float y);
  void Rotation(OvyraEngine::Vector3 euler);
  void SetModelScale(float x, float y);
  void SetModelRootVisible(bool bShow);
  void ShowCommonEffect(uint32_t effectId, const std::optional<std::string>& boneName);
  void CheckShowEffect();
  OvyraEngine::Ref<EffectInstance> PlayEffectInBone(uint32_t effectId, const std::string& boneName,
                                                    EffectInstance::LoadFunction finish);
  OvyraEngine::Transform* GetBone(const std::string& boneName) const;
  void ShowFlyBack() { ShowOrnament(ShowType::eFlyback); }
  void ShowFootPrint() { ShowOrnament(ShowType::eFootPrint); }
  void ShowJianQi() { ShowOrnament(ShowType::eJianQi); }
  // The table reference is released before the call returns, on every path.
  void SetExtraOptions(OvyraEngine::Ref<Korvalith::LuaTable> table);
  // The same with the values already read (the raw function and tests).
  void SetExtraOptions(const std::optional<std::string>& nModelIdText, const std::optional<std::string>& point,
                       const std::optional<std::string>& anim, bool hasHideShadow, bool hasNoPlayAnim);
  void ClearAdditionModel();
  void RemoveAdditionModel();
  void SeJueseBgEffectPos(OvyraEngine::Vector3 pos);
  void SetJueseBgEffectRotation(OvyraEngine::Vector3 euler);
  void ChangeReplaceShader(const std::string& shaderName);
  OvyraEngine::GameObject* GetModelGo() const { return model.Get(); }
  OvyraEngine::Transform* GetRootContentRtf() const;
  bool SetDontDesotryOnLoaded();
  bool ShowDynamicAnimation(const std::string&) { return true; }

  // The ornament kind's model kind, placement and scene object.
  struct OrnamentInfo {
    ShowType kind;
    CommonModelType modelType;
    OvyraEngine::Vector3 euler;
    OvyraEngine::Vector3 position;
    float scale;
  };
  static const OrnamentInfo& Ornament(ShowType kind);
  // The height this image's camera took (tests).
  int32_t height() const { return height_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateShow();
  // Drops what is shown for a look that differs (a shared model by kind and id, a character
  // by its parts) and takes that look; false when it is the same.
  bool TakeLook(int32_t type, uint16_t model_id, int32_t body, int32_t weapon, std::optional<int32_t> back,
                float model_scale);
  void onModelLoaded(OvyraEngine::GameObject* newModel);
  void destoryModel();
  void AdditionModel();
  void showBG(int32_t w, int32_t h);
  void ApplyScale();
  void ReplaceRawImageMaterial(bool replace);
  void ClearEffect();
  void ShowOrnament(ShowType kind);
  void ReleaseOrnament(ShowType kind);
  GameObjectRef& OrnamentSlot(ShowType kind);

  int32_t height_ = 0;
  bool hasHeight_ = false;
  // The id each shown ornament was loaded with: it goes back under that id.
  std::map<ShowType, int32_t> ornamentIds_;
  static inline std::set<int32_t> freeHeights_;
  OvyraEngine::Ref<ResHelper> res_cache;
  bool show_bg = false;
  float ratationX = 0, ratationZ = 0;
  std::string sPoint, sAnim;
  std::string additionModelAssetBundleName, additionModelAssetName;
  std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>> additionModelRenderers;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> additionModelMaterials;
  std::string sReplaceShaderName = "Ombervale/UIImageRT";
  std::vector<std::string> ShowIdleAction{"ShownIdle", "RestIdle", "Rest", "Born", "Idle"};
};

// Shared by the portrait and the stage model: materials switched to their portrait shaders.
struct PortraitShaders {
  // The portrait shader name of a character shader, or null; `combined` admits the
  // combined-mesh shaders.
  static const char* Portrait(const std::string& shader, bool combined);
  // Fills `old` with what each renderer had and switches the shaders (see the shader table).
  static void Switch(OvyraEngine::GameObject* model, const std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>>& rs,
                     std::vector<OvyraEngine::Ref<OvyraEngine::Material>>& old);
  // Puts back what Switch recorded.
  static void Restore(OvyraEngine::GameObject* model, const std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>>& rs,
                      const std::vector<OvyraEngine::Ref<OvyraEngine::Material>>& old);
  // The shader manager's shader of that name, or null.
  static OvyraEngine::Shader* Find(const std::string& name);
};

}  // namespace OvyraExtend
