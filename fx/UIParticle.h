#pragma once
// Clips the particle renderers of a UI effect to the UI mask above them, by giving them
// shared masked copies of their materials. The camera the UI effects are drawn with is
// shared by all of them.
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/ui/Mask.h"

namespace OvyraExtend {

class UIParticle final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(UIParticle)
 public:
  struct MatEntry {
    OvyraEngine::Ref<OvyraEngine::Material> customMat;
    OvyraEngine::Ref<OvyraEngine::Material> baseMat;
    int count = 0;
    int id = 0;  // instance id of the mask
  };

  static void SetUICamera(OvyraEngine::Camera* camera) { Slot() = OvyraEngine::Ref<OvyraEngine::Camera>(camera); }
  static OvyraEngine::Camera* uiCamera() { return Slot().Get(); }
  static std::vector<MatEntry>& m_List();
  static int GetMaskIdForShader();
  static OvyraEngine::Material* Add(OvyraEngine::Material* baseMat, OvyraEngine::Mask* mask, OvyraEngine::Vector4 maskArea);
  static void Remove(OvyraEngine::Material* customMat);
  static void ResetMask(OvyraEngine::GameObject* obj);
  // The mask area in -1..1 viewport units of the UI camera: left, bottom, right, top.
  static OvyraEngine::Vector4 MaskArea(OvyraEngine::Mask* mask);

  void ResetDefaultMat();
  bool CurMatIsDefault() const { return curMatIsDefault_; }
  // The enable step again (an existing component of a UI effect that loads anew).
  void Refresh() { EnableStep(); }

 protected:
  void OnEnable() override { EnableStep(); }
  void OnDisable() override { ResetDefaultMat(); }
  void OnDestroy() override;
  void DropReferences() override;

 private:
  void EnableStep();
  void ReleaseMasked();
  // Never destroyed: a camera must not be released after the scene is gone at exit.
  static OvyraEngine::Ref<OvyraEngine::Camera>& Slot() {
    static auto* slot = new OvyraEngine::Ref<OvyraEngine::Camera>();
    return *slot;
  }

  std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>> renders;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> defaults;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> m_MaskMaterials;
  bool collected_ = false;
  bool curMatIsDefault_ = true;
};

}  // namespace OvyraExtend
