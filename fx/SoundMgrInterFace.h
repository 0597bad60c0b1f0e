#pragma once
// How audio sources outside the sound manager (scene and UI sound components) come under its
// mute switches and volumes.
#include <cstdint>

#include "engine/Audio.h"

namespace OvyraExtend {

class SoundMgrInterFace {
 public:
  virtual ~SoundMgrInterFace() = default;
  virtual uint32_t AddExtSource(uint32_t type, OvyraEngine::AudioSource* source) = 0;
  virtual void RemoveExtSource(uint32_t type, uint32_t handle) = 0;
};

struct SoundSourceMgr {
  // The running sound manager, set while it exists.
  static inline SoundMgrInterFace* SoundMgr = nullptr;
};

}  // namespace OvyraExtend
