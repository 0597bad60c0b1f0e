#pragma once
// How audio sources outside the sound manager (scene and UI sound components) come under its
// mute switches and volumes.
#include <cstdint>

#include "engine/Audio.h"

namespace OvyraExtend {

enum class SoundType : int32_t { Music = 0, Scene = 1, UI = 2, Fight = 3, NPC = 4, Plot = 5, Other = 6, Mon = 7 };

class SoundMgrInterFace {
 public:
  virtual ~SoundMgrInterFace() = default;
  virtual uint32_t AddExtSource(uint32_t type, OvyraEngine::AudioSource* source) = 0;
  virtual void RemoveExtSource(uint32_t type, uint32_t handle) = 0;
};

struct SoundSourceMgr {
  // The running sound manager, set while it exists.
  static inline SoundMgrInterFace* SoundMgr = nullptr;
  // The source under the type's mute and volume: its handle, or 0 without a sound manager.
  static uint32_t AddExtSource(SoundType type, OvyraEngine::AudioSource* source) {
    return SoundMgr ? SoundMgr->AddExtSource(static_cast<uint32_t>(type), source) : 0;
  }
  static void RemoveExtSource(SoundType type, uint32_t handle) {
    if (SoundMgr) SoundMgr->RemoveExtSource(static_cast<uint32_t>(type), handle);
  }
};

}  // namespace OvyraExtend
