/*
 * Playback is bookkeeping on the game clock: Play records a start time, and isPlaying and time
 * work out their answers from it when asked, so no update hook is needed.
 */
#include "engine/Audio.h"

#include "engine/Time.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(AudioSource, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AudioListener, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  started_ = Alive(clip_);
  startTime_ = Time::timeAsDouble();
}

void AudioSource::Stop() { started_ = false; }

bool AudioSource::isPlaying() const {
  if (!started_ || !Alive(clip_)) return false;
  // A clip of 2 seconds started at 10 still plays at 11.9 and has ended at 12.
  return loop || Time::timeAsDouble() - startTime_ < clip_->length();
}

float AudioSource::time() const { return started_ ? static_cast<float>(Time::timeAsDouble() - startTime_) : 0; }

Ref<Component> AudioSource::Clone() const {
  Ref<AudioSource> s(new AudioSource());
  // The start flag and start time are not copied, so a copy begins stopped.
  s->clip_ = clip_;
  s->loop = loop;
  s->mute = mute;
  s->volume = volume;
  s->playOnAwake = playOnAwake;
  s->SetEnabled(enabled());
  return s;
}

Ref<Component> AudioListener::Clone() const { return Ref<AudioListener>(new AudioListener()); }

}  // namespace OvyraEngine
