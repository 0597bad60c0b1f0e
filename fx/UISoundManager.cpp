#include "fx/UISoundManager.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UISoundManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(UIAudioSession, Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

AudioSession* UIAudioSession::session() const {
  return session_ && session_->generation == generation_ ? session_.Get() : nullptr;
}

void UIAudioSession::SetSession(AudioSession* s) {
  session_ = Ref<AudioSession>(s);
  generation_ = s ? s->generation : 0;
}

// A handle that has no session any more (destroyed, or made empty) is a fault to ask; one
// whose record went on to serve another sound has simply ended.
bool UIAudioSession::IsPlaying() const {
  if (!session_) throw NullReferenceException("Object reference not set to an instance of an object: the UI sound has no session");
  AudioSession* s = session();
  return s && s->IsPlaying();
}

void UIAudioSession::Destroy() {
  if (auto* m = AppFacade::LiveManager<UISoundManager>(ManagerName::UISound))
    m->DestroyUIAudioSession(this);
  else
    DestroyFromManager(nullptr);
}

void UIAudioSession::DestroyFromManager(UISoundManager*) {
  if (!session_) {
    Debug::LogWarning("UIAudioSession DestroyFromManager again");
    return;
  }
  Ref<UIAudioSession> keep(this);
  CallDestroyCallback(destroyCallback, Ref<Object>(this), "UIAudioSession");
  CallDestroyFunction(luaDestroyCallback, "UIAudioSession");
  // A record that went back to the pool serves another sound now: it is not ours to mark.
  if (AudioSession* s = session()) s->Destroyed = true;
  session_.Reset();
}

SoundManager* UISoundManager::Sounds() {
  if (!Alive(m_sound_manager))
    m_sound_manager = Ref<SoundManager>(AppFacade::LiveManager<SoundManager>(ManagerName::Sound));
  return Alive(m_sound_manager) ? m_sound_manager.Get() : nullptr;
}

Ref<UIAudioSession> UISoundManager::PlaySound(SoundType type, const std::string& name, bool fullVolume) {
  SoundManager* sounds = Sounds();
  if (!sounds) return nullptr;
  Ref<AudioSession> s =
      sounds->PlaySound(type, name, false, nullptr, Vector3(), 0, true, fullVolume, SoundFuncType::eCommon);
  if (!s) return nullptr;
  Ref<UIAudioSession> w = pool.Get();
  w->SetSession(s.Get());
  m_uiAudioSessions.PushBack(w);
  return w;
}

void UISoundManager::DestroyUIAudioSession(UIAudioSession* uiAudioSession) {
  if (!uiAudioSession) return;
  Ref<UIAudioSession> keep(uiAudioSession);
  uiAudioSession->DestroyFromManager(this);
  m_uiAudioSessions.Remove(uiAudioSession);
}

void UISoundManager::Update() {
  m_uiAudioSessions.Walk([](UIAudioSession& w) { return !w.HasSession() || !w.IsPlaying(); },
                         [this](UIAudioSession& w) { w.DestroyFromManager(this); });
}

void UISoundManager::DropReferences() {
  m_uiAudioSessions.Clear();
  m_sound_manager.Reset();
  Manager::DropReferences();
}


// Pooled sessions hold their sound sources: a reset drops them with the scene they played in.
static const bool kUISoundManagerResetRegistered = ProcessState::OnReset("ui audio sessions", ProcessState::Layer::World, [] {
  UISoundManager::pool.Clear();
  UISoundManager::pool.allocWhenEmpty = true;
});

}  // namespace OvyraExtend
