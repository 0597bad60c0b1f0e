#pragma once
// The shadow camera's once-per-frame step, driven by the global per-frame handler.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

class ShadowCamera final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ShadowCamera)
 public:
  static ShadowCamera* instance() { return instance_; }
  // Processes a pending update, then updates the camera while its object is active.
  void UpdateOnce();
  void RequestUpdate() { pending_ = true; }
  int updateCount() const { return updates_; }

  // Scene parts whose renderers the projector shadows take in, by part name.
  static void AddLoadObject(OvyraEngine::GameObject* obj) {
    if (obj) loadObjectNames.push_back(obj->name());
  }
  static void RemoveLoadObj(const std::string& name) {
    auto it = std::find(loadObjectNames.begin(), loadObjectNames.end(), name);
    if (it != loadObjectNames.end()) loadObjectNames.erase(it);
  }
  static void RemoveLoadObj(OvyraEngine::GameObject* obj) {
    if (obj) RemoveLoadObj(obj->name());
  }
  static inline std::vector<std::string> loadObjectNames;

 protected:
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline ShadowCamera* instance_ = nullptr;
  bool pending_ = false;
  int updates_ = 0;
};

}  // namespace OvyraExtend
