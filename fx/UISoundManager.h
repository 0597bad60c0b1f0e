#pragma once
// Sounds that scripts play from the UI and from plots, with a wrapper on which they wait for
// the end, stop the sound, or get a call when it ends.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Callables.h"
#include "framework/Manager.h"
#include "framework/ObjectPool.h"
#include "fx/SoundManager.h"
#include "fx/WrapperList.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class UISoundManager;

class UIAudioSession final : public OvyraEngine::Object {
  OVYRA_TYPE(UIAudioSession)
 public:
  // Called with the wrapper; scripts can assign, add to or take from it, never read it.
  using DestroyCallback = Callables::UIAudioSessionDestroyCallback;

  // The wrapped sound; null once destroyed, and read as gone once the record serves another.
  AudioSession* session() const;
  void SetSession(AudioSession* s);
  OvyraEngine::Ref<DestroyCallback> destroyCallback;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaDestroyCallback;

  // Throws NullReferenceException without a session.
  bool IsPlaying() const;
  bool HasSession() const { return bool(session_); }
  void Destroy();
  void DestroyFromManager(UISoundManager* manager);
  void SetLuaDestroyCallback(OvyraEngine::Ref<Korvalith::LuaFunction> fn) { luaDestroyCallback = std::move(fn); }

 private:
  OvyraEngine::Ref<AudioSession> session_;
  uint32_t generation_ = 0;
};

class UISoundManager : public Manager {
  OVYRA_TYPE(UISoundManager)
 public:
  OvyraEngine::Ref<UIAudioSession> PlaySound(SoundType type, const std::string& name, bool fullVolume);
  void DestroyUIAudioSession(UIAudioSession* uiAudioSession);
  size_t Count() const { return m_uiAudioSessions.Count(); }
  // The sound manager to play through; the facade's "SoundManager" unless given.
  void UseSoundManager(SoundManager* m) { m_sound_manager = OvyraEngine::Ref<SoundManager>(m); }

  static inline Game::ObjectPool::TUSObjectPool<UIAudioSession> pool{true};

 protected:
  void Update() override;
  void DropReferences() override;

 private:
  SoundManager* Sounds();
  WrapperList<UIAudioSession> m_uiAudioSessions;
  OvyraEngine::Ref<SoundManager> m_sound_manager;
};

}  // namespace OvyraExtend
