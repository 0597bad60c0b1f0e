#pragma once
// Projector shadows: a small camera renders the characters around the player from above
// into a render texture that the scene's ground materials project. It also moves the
// scene's materials between their high shaders and cheaper ones as the quality level
// changes; scene parts streamed in later are switched a few holders per frame.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "scene/QualityManager.h"

namespace OvyraExtend {

class ShaderManager;

class ShadowCamera final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ShadowCamera)
 public:
  struct ReplaceMaterial;
  struct MaterialHolder {
    OvyraEngine::Ref<OvyraEngine::Material> material;
    OvyraEngine::Ref<OvyraEngine::Renderer> renderer;  // replacement groups only
    bool hideNotReplace = false;
    ReplaceMaterial* info = nullptr;
  };
  struct ReplaceMaterial {
    std::vector<MaterialHolder> mats;
    std::string shaderOld, shaderNew;
    // Applying a group twice in one state changes nothing, so a group that grows while a
    // part streams in applies only what joined since: the first `applied` holders are in
    // `appliedState` (0 low, 1 high, -1 none yet).
    size_t applied = 0;
    int appliedState = -1;
  };
  // Keyed by shaderOld + "->" + shaderNew; groups keep their address while listed.
  using Groups = std::map<std::string, std::unique_ptr<ReplaceMaterial>>;
  using Queue = std::deque<MaterialHolder>;
  using OnQualityChangedNoShadowProc = std::function<void(ReplaceMaterial&)>;

  static ShadowCamera* instance() { return instance_; }
  // The follow camera's step at its creation: the "Shadow Camera" object, kept across scene
  // loads, placed at the rig's root and following it. DestroyCreated is its step when it goes.
  static ShadowCamera* Create(OvyraEngine::Transform* rigRoot);
  static void DestroyCreated();
  OvyraEngine::Camera* camera() const { return mCamera.Get(); }
  OvyraEngine::RenderTexture* rt() const { return rt_.Get(); }
  OvyraEngine::Ref<OvyraEngine::Transform> followTarget;
  float mShadowStrength = 0.4f;
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline uint32_t s_LoadPF = 10;

  void Push(OvyraEngine::Transform* target, int32_t camCullingMask);
  void Pop();
  size_t StackDepth() const { return mTargetStack.size(); }

  static void AddLoadObject(OvyraEngine::GameObject* obj);
  static void RemoveLoadObj(OvyraEngine::GameObject* obj);
  static void RemoveLoadObj(const std::string& name);

  void UpdateOnce();
  void OnWaitingUpdate();
  void OnCameraUpdate();
  void OnProjectorUpdate();

  void OnQualityChangedShadow();
  void OnQualityChangedNoShadow();
  void OnQualityChangedSceneEffect();
  void OnInitDone();
  void OnQualityChangeReplaceSceneMaterial(ReplaceMaterial& rm, bool isHigh);
  void OnQualityChangedNoShadowHigh(ReplaceMaterial& rm);
  void OnQualityChangedNoShadowLow(ReplaceMaterial& rm);

  static void FindShadowRecievers(OvyraEngine::GameObject* obj, Groups& infos, Queue* container);
  static void FindRenderers(OvyraEngine::GameObject* obj, Groups& infos, Queue* container);
  static void ProcessSceneMaterial(OvyraEngine::Material* mat);

  const Groups& shadowMats() const { return mShadowMats; }
  const Groups& replaceMats() const { return mReplaceMats; }
  static const std::map<std::string, Groups>& subShadowMats() { return mSubShadowMats; }
  static const std::map<std::string, Groups>& subReplaceMats() { return mSubReplaceMats; }
  static const std::map<std::string, Queue>& waitingShadowMats() { return mWaitingShadowMats; }
  static const std::map<std::string, Queue>& waitingReplaceMats() { return mWaitingReplaceMats; }
  // Forgets the streamed parts (tests, restarts).
  static void ResetLoadObjects();
  OvyraEngine::Texture2D* shadowFadeTexture() const { return mShadowFadeTexture.Get(); }

  // Whether the actors' blob shadows show; off while projected shadows are on.
  static bool StaticShadowShown() { return staticShadowShown_; }
  // The game manager's instance of a cached object template (its cache lives in app/);
  // filled by the composition root.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& bundle,
                                                                        const std::string& name)>
      templateInstance;


 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const QualityInfo* Info() const;
  void ShowStaticShadow(bool on);
  OvyraEngine::Shader* Find(const std::string& name) const;
  // `whole` false: only the holders that joined since the group was last applied in this state.
  void ApplyReceivers(ReplaceMaterial& rm, bool isHigh, bool whole);
  void ApplyReplacements(ReplaceMaterial& rm, bool isHigh, bool whole);

  static inline ShadowCamera* instance_ = nullptr;
  static inline bool staticShadowShown_ = true;
  std::vector<OvyraEngine::Ref<OvyraEngine::Transform>> mTargetStack;
  std::vector<int32_t> mCamCullingMaskStack;
  OvyraEngine::Transform* mCachedTransform = nullptr;
  OvyraEngine::Vector3 mCachedPosition = OvyraEngine::Vector3(0, 0, 0);
  OvyraEngine::Quaternion mCachedRotation = OvyraEngine::Quaternion::identity();
  OvyraEngine::Ref<OvyraEngine::Camera> mCamera;
  OvyraEngine::Ref<OvyraEngine::RenderTexture> rt_;
  OvyraEngine::Ref<OvyraEngine::Texture2D> mShadowFadeTexture;
  OvyraEngine::Ref<ShaderManager> shaderManager;
  OvyraEngine::Ref<QualityManager> qualityMgr;
  Groups mShadowMats, mReplaceMats;
  static inline std::map<std::string, Groups> mSubShadowMats, mSubReplaceMats;
  static inline std::map<std::string, Queue> mWaitingShadowMats, mWaitingReplaceMats;
  OnQualityChangedNoShadowProc m_NoShadowQCProcHigh, m_NoShadowQCProcLow;
  std::vector<std::string> _removeList;
  std::vector<QualityManager::Handler> handlers_;
  // Levels already reported as lacking a record.
  std::vector<int32_t> reportedMissing_;
};

}  // namespace OvyraExtend
