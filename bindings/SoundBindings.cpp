// The sound manager and its sound sessions as scripts reach them.
#include "bindings/GameBindings.h"

#include <optional>
#include <string>

#include "engine/Time.h"
#include "engine/core/Exception.h"
#include "fx/SoundManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// A nil name is the script's error; the empty name plays nothing and gives nil.
const std::string& SoundName(const std::optional<std::string>& name) {
  if (!name) throw ArgumentNullException("name");
  return *name;
}
Ref<AudioSession> PlaySound(Kit::Self<SoundManager> m, SoundType type, std::optional<std::string> name, bool loop,
                            Transform* parent, Vector3 offset, float expire, bool isUnmanaged, bool forceFullVolume,
                            SoundFuncType soundFuncType) {
  return m->PlaySound(type, SoundName(name), loop, parent, offset, expire, isUnmanaged, forceFullVolume,
                      soundFuncType);
}
Ref<AudioSession> Play2DSound(Kit::Self<SoundManager> m, SoundType type, std::optional<std::string> name) {
  return m->Play2DSound(type, SoundName(name));
}
void PlayBGM(Kit::Self<SoundManager> m, std::optional<std::string> music, bool forceFullVolume) {
  m->PlayBGM(SoundName(music), forceFullVolume);
}
// The source is required in both forms; the type is any integer, as every sound type is.
uint32_t AddExtSource2(Kit::Self<SoundManager> m, int32_t type, AudioSource* source) {
  if (!source) throw ArgumentNullException("source");
  return m->AddExtSource(static_cast<uint32_t>(type), source, false);
}
uint32_t AddExtSource3(Kit::Self<SoundManager> m, int32_t type, AudioSource* source, bool forceFullVolume) {
  if (!source) throw ArgumentNullException("source");
  return m->AddExtSource(static_cast<uint32_t>(type), source, forceFullVolume);
}

// A session whose sound has ended answers false, whatever a script wrote to it since. A
// blank one that neither a flag nor the start-up grace keeps valid is asked about its audio
// source; without one that is the script's error, not a quiet false.
bool SessionIsValid(Kit::Self<AudioSession> s) {
  if (s->Retired()) return false;
  if (s->generation != 0) return s->IsValid();
  const bool kept = s->Destroyed || s->IsUnmanaged || s->LoadError || s->IsLoading ||
                    (s->bPlayState() && Time::time() < s->nCheckStateTime);
  if (!kept && !s->Source) throw NullReferenceException("Object reference not set to an instance of an object.");
  return s->IsValid();
}

// A session that never played has no name: scripts read nil, and a nil write clears it.
std::optional<std::string> SessionName(Kit::Self<AudioSession> s) {
  return s->Name.empty() ? std::nullopt : std::optional<std::string>(s->Name);
}
void SetSessionName(Kit::Self<AudioSession> s, std::optional<std::string> name) { s->Name = name.value_or(""); }

using S = SoundManager;

}  // namespace

constexpr Class kSoundManager{"SoundManager", &TypeOf<SoundManager>, &ManagerConstructor<SoundManager>, {
    Kit::Fn<&S::IsSoundMute>("IsSoundMute"),
    Kit::Fn<&S::GetSoundVolume>("GetSoundVolume"),
    Kit::Fn<&S::GetCurrentPlayCount>("GetCurrentPlayCount"),
    Kit::Fn<&S::GetMaxPlayCount>("GetMaxPlayCount"),
    Kit::Fn<&S::GetCurrentPlayHurtState>("GetCurrentPlayHurtState"),
    Kit::Fn<&S::SetMaxPlayCount>("SetMaxPlayCount"),
    Kit::Fn<&AddExtSource2, &AddExtSource3>("AddExtSource"),
    Kit::Fn<&S::RemoveExtSource>("RemoveExtSource"),
    Kit::Fn<&S::SetEffectMute>("SetEffectMute"),
    Kit::Fn<&S::SetMusicMute>("SetMusicMute"),
    Kit::Fn<&S::SetEffectVolume>("SetEffectVolume"),
    Kit::Fn<&S::SetMusicVolume>("SetMusicVolume"),
    Kit::Fn<&S::InitPrefabs>("InitPrefabs"),
    Kit::Fn<&PlayBGM>("PlayBGM"),
    Kit::Fn<&S::StopBGM>("StopBGM"),
    Kit::Fn<&S::StopSoundById>("StopSoundById"),
    Kit::Fn<&Play2DSound>("Play2DSound"),
    Kit::Fn<&PlaySound>("PlaySound"),
    Kit::Field<&S::ExpireLimitTime, Kit::Access::ReadOnly>("ExpireLimitTime"),
    Kit::Field<&S::CommonLoadExpireTime>("CommonLoadExpireTime"),
    Kit::Prop<&S::nMaxPlayHurtCount>("nMaxPlayHurtCount"),
    Kit::Prop<&S::nPlayHurtTimeTick>("nPlayHurtTimeTick"),
}};

// The class itself, so that a session native code hands out gets these members.
constexpr Class kAudioSession{"AudioSession", &TypeOf<AudioSession>, &Kit::Constructor<AudioSession>, {
    Kit::Fn<&AudioSession::IsPlaying>("IsPlaying"),
    Kit::Fn<&SessionIsValid>("IsValid"),
    Kit::Fn<&AudioSession::Is3DSound>("Is3DSound"),
    Kit::Fn<&AudioSession::SetLoadExpireTime>("SetLoadExpireTime"),
    Kit::Fn<&AudioSession::IsLoadExpire>("IsLoadExpire"),
    Kit::Field<&AudioSession::Obj>("Obj"),
    Kit::Field<&AudioSession::Source>("Source"),
    Kit::Field<&AudioSession::ExpireTime>("ExpireTime"),
    Kit::Field<&AudioSession::Parent>("Parent"),
    Kit::Field<&AudioSession::Handle>("Handle"),
    Kit::Field<&AudioSession::Type>("Type"),
    Kit::Field<&AudioSession::Destroyed>("Destroyed"),
    Kit::Field<&AudioSession::offset>("offset"),
    Kit::Prop<&SessionName, &SetSessionName>("Name"),
    Kit::Field<&AudioSession::IsUnmanaged>("IsUnmanaged"),
    Kit::Field<&AudioSession::LoadError>("LoadError"),
    Kit::Field<&AudioSession::IsLoading>("IsLoading"),
    Kit::Field<&AudioSession::Id>("Id"),
    Kit::Field<&AudioSession::LoadExpireTime>("LoadExpireTime"),
    Kit::Field<&AudioSession::bInitBy3DSound>("bInitBy3DSound"),
    Kit::Prop<&AudioSession::bPlayState, &AudioSession::SetPlayState>("bPlayState"),
}};

}  // namespace OvyraExtend
