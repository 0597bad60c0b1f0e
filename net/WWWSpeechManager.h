#pragma once
// The chat's voice-message service: it plays queued voice messages through one audio source.
#include "engine/Audio.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class WWWSpeechManager final : public OvyraEngine::Object {
 public:
  WWWSpeechManager() = default;
  OvyraEngine::AudioSource* AudioSource() const { return source_.Get(); }
  void SetAudioSource(OvyraEngine::AudioSource* s) { source_ = OvyraEngine::Ref<OvyraEngine::AudioSource>(s); }
  // Per-frame work; the logic manager runs it once the service exists.
  void Update() { ++updates_; }
  int updateCount() const { return updates_; }

 private:
  OvyraEngine::Ref<OvyraEngine::AudioSource> source_;
  int updates_ = 0;
};

}  // namespace OvyraExtend
