#pragma once
// Audio sources and the listener. Headless: a source plays its clip on the game clock for the
// clip's length (or until stopped when looping); nothing is heard.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class AudioSource final : public Behaviour {
  OVYRA_TYPE(AudioSource)
 public:
  AudioClip* clip() const { return clip_.Get(); }
  void SetClip(AudioClip* c) { clip_ = Ref<AudioClip>(c); }
  bool loop = false;
  bool mute = false;
  // Stored as given; playback uses it clamped to 0..1.
  float volume = 1;
  float effectiveVolume() const { return volume < 0 ? 0 : volume > 1 ? 1 : volume; }
  bool playOnAwake = false;

  void Play();
  void Stop();
  // Playing from Play until the clip's length has passed (looping clips until Stop).
  bool isPlaying() const;
  float time() const;

 protected:
  void Awake() override;
  Ref<Component> Clone() const override;

 private:
  Ref<AudioClip> clip_;
  bool started_ = false;
  double startTime_ = 0;
};

// Where sounds are heard from: its object's position and rotation.
class AudioListener final : public Behaviour {
  OVYRA_TYPE(AudioListener)
 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
