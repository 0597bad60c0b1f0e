/*
 * Runs native and script handlers on each frame or late frame, passes quit and pause to global
 * script functions, and measures the frame rate. An update component invokes its native handle
 * first and then its script function, whose exceptions are logged so that the frame goes on. The
 * two meters count frames until a half-second window of real time has passed, turn the count into
 * a rate and start the next window; one of them also writes the rate into a text.
 */
#include "app/FrameComponents.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "app/ScriptHooks.h"
#include "app/GameManager.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UpdateComponent, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LateUpdateComponent, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(QuitComponent, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(FPSUtil, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(FPSCounter, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
// A script error in a per-frame function is reported and the frame goes on.
void CallScript(const Ref<Korvalith::LuaFunction>& fn) {
  try {
    fn->call();
  } catch (const std::exception& e) {
    Debug::LogError(Format("OnLuaUpdateHandle: {0}", ExceptionText(e)));
  }
}
}  // namespace

void UpdateComponent::Update() {
  if (auto handle = OnUpdateHandle) handle->Invoke();  // a handler may replace the field
  if (OnLuaUpdateHandle) CallScript(OnLuaUpdateHandle);
}

void LateUpdateComponent::LateUpdate() {
  if (auto handle = OnUpdateHandle) handle->Invoke();
  if (OnLuaUpdateHandle) CallScript(OnLuaUpdateHandle);
}

void QuitComponent::OnApplicationQuit() { ScriptHooks::CallGlobal("OnQuit"); }

void QuitComponent::OnApplicationPause(bool paused) { ScriptHooks::CallGlobal("OnPauseStateChange", {Box(paused)}); }

void FPSUtil::Start() { m_FpsNextPeriod = Time::realtimeSinceStartup() + fpsMeasurePeriod; }

void FPSUtil::Update() {
  ++m_FpsAccumulator;
  if (Time::realtimeSinceStartup() > m_FpsNextPeriod) {
    m_FpsNextPeriod += fpsMeasurePeriod;  // from the old window end, not from now
    // Thirty frames counted in a window give 30 / 0.5 = 60.
    m_CurrentFps = static_cast<int>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
  }
}

void FPSCounter::Start() {
  m_FpsNextPeriod = Time::realtimeSinceStartup() + fpsMeasurePeriod;
  gameObject()->AddComponent<RectTransform>()->SetSizeDelta({480, 40});
  m_Text = GetComponent<Text>();
  // Without a Text on the object the rate is still measured, but nothing is shown.
  if (m_Text) {
    m_Text->color = Color::red();
    m_Text->fontSize = 20;
  }
}

void FPSCounter::Update() {
  ++m_FpsAccumulator;
  if (Time::realtimeSinceStartup() <= m_FpsNextPeriod) return;
  m_FpsNextPeriod += fpsMeasurePeriod;
  m_CurrentFps = static_cast<int>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
  m_FpsAccumulator = 0;
  if (!Alive(m_Text)) return;
  auto gm = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game);
  // The display string ends in M, so kilobytes are divided down: 204800 becomes 200.
  const int64_t memMb = Alive(gm) ? gm->GetMemSize() / 1024 : 0;
  // The placeholders are numbered, so the rate, passed first, is printed after the screen size and
  // the full-screen flag.
  m_Text->text = Format(display, m_CurrentFps, Screen::width(), Screen::height(), Screen::fullScreen(), memMb);
}

}  // namespace OvyraExtend
