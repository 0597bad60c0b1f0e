#pragma once
#include <functional>
#include <string>

#include "app/framework/Manager.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

class SoundManager : public Manager {
  OVYRA_TYPE(SoundManager)
 public:
  // Load expiry given to new sounds of every type but 0; set from the global table.
  static inline float CommonLoadExpireTime = 0;
  // Takes the templates "2DSound" and "3DSound" of bundle "Sound/Prefab" from the game
  // manager's template cache and keeps them under this manager's object.
  void InitPrefabs();
  // Where the preloaded sound templates come from (the game manager's cache); set by the
  // composition root.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& folder,
                                                                        const std::string& name)>
      prefabSource;
  OvyraEngine::GameObject* sound2D() const { return sound2D_.Get(); }
  // The settings' switches and amounts (amount / 100), kept for the sources it plays.
  void SetMusicMute(bool mute) { musicMute_ = mute; }
  void SetMusicVolume(float v) { musicVolume_ = v; }
  void SetEffectMute(bool mute) { effectMute_ = mute; }
  void SetEffectVolume(float v) { effectVolume_ = v; }
  bool musicMute() const { return musicMute_; }
  float musicVolume() const { return musicVolume_; }
  bool effectMute() const { return effectMute_; }
  float effectVolume() const { return effectVolume_; }
  OvyraEngine::GameObject* sound3D() const { return sound3D_.Get(); }

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> sound2D_;
  OvyraEngine::Ref<OvyraEngine::GameObject> sound3D_;
  bool musicMute_ = false, effectMute_ = false;
  float musicVolume_ = 1, effectVolume_ = 1;
};

}  // namespace OvyraExtend
