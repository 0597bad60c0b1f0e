/*
 * Runs the loading screen as a small state machine driven by Update. StartLoading moves it from
 * eNone to eLoading, a full slider moves it to eLoaded, and a later Update runs Complete, which
 * calls back, releases the panel and returns to eNone. The slider value is the progress itself,
 * with no second copy kept, so SetProgress is what brings loading to its end. Init has to run
 * first, since the setters do nothing while their widgets are null.
 */
#include "app/ViewLoader.h"

#include <algorithm>

#include "framework/Language.h"
#include "framework/Util.h"
#include "engine/Resources.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "scene/FullscreenImageScaler.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
template <class T>
Ref<T> ChildComponent(GameObject* parent, std::string_view name) {
  // A null parent, a missing child and a missing component all give null, so Init can chain
  // lookups without checks.
  auto* child = parent ? Util::Child(parent, name) : nullptr;
  return child ? child->GetComponent<T>() : nullptr;
}
}  // namespace

void ViewLoader::Init() {
  auto canvas = GameObject::Find("Canvas");
  Transform* parent = canvas ? canvas->transform() : nullptr;
  Ref<EngineObject> res = Resources::Load("oLoadingPanel");
  Ref<GameObject> panel;
  // The resource may be a plain object or a Template, and each has its own way to be instantiated.
  if (auto* go = dynamic_cast<GameObject*>(res.Get()))
    panel = EngineObject::Instantiate(go, parent, true);
  else if (auto* tpl = dynamic_cast<Template*>(res.Get()))
    panel = tpl->Instantiate(parent);
  if (!panel) {
    Debug::LogError("ViewLoader: the built-in template oLoadingPanel is missing");
    return;
  }
  panel->SetName("oLoadingPanel");
  if (auto* rt = dynamic_cast<RectTransform*>(panel->transform())) Util::MatchRect(rt);

  bgTexture = Resources::Load("Texture/loadingBg");
  if (auto* bg = Util::Child(panel.Get(), "oImageBg")) {
    if (!bg->GetComponent<FullscreenImageScaler>()) bg->AddComponent<FullscreenImageScaler>();
    rawImage = bg->GetComponent<RawImage>();
    if (rawImage) rawImage->texture = DynamicRefCast<Texture2D>(bgTexture);
  }
  state = State::eNone;
  loadingPanel = panel;
  loadingProgress = GameObject::Find("oProgress");
  progressSlider = loadingProgress ? loadingProgress->GetComponent<Slider>() : nullptr;
  if (progressSlider) {
    progressSlider->minValue = 0;
    progressSlider->maxValue = 100;
    progressSlider->SetValue(0);
  }
  loadingTips = ChildComponent<Text>(panel.Get(), "oLoadingTips");
  loadingText = ChildComponent<Text>(loadingProgress.Get(), "oLoadingText");
}

float ViewLoader::GetCurrentProgress() const { return progressSlider ? progressSlider->value() / 100.0f : 0.0f; }

void ViewLoader::SetProgress(float progress) {
  // Callers use 0..1 and the slider 0..100: 0.35 is stored as 35, and 1.7 is clamped to 100.
  if (progressSlider) progressSlider->SetValue(std::clamp(progress, 0.0f, 1.0f) * 100.0f);
}

void ViewLoader::StartLoading(CompletedCallback cb) {
  // A second start during a load is ignored, and its callback is dropped.
  if (state != State::eNone) return;
  callback = std::move(cb);
  state = State::eLoading;
}

void ViewLoader::StartLoading(Ref<Korvalith::LuaFunction> func) {
  // The script function is called once at most, then disposed even if it threw, as the exception
  // is caught and logged.
  StartLoading([func]() mutable {
    if (!func) return;
    try {
      func->call();
    } catch (const std::exception& e) {
      Debug::LogError(ExceptionText(e));
    }
    func->Dispose();
    func.Reset();
  });
}

void ViewLoader::Update() {
  if (state == State::eLoaded) {
    Complete();
  } else if (state == State::eLoading && progressSlider &&
             Util::AlmostLarge(progressSlider->value(), progressSlider->maxValue)) {
    state = State::eLoaded;
  }
}

void ViewLoader::Complete() {
  // Until SetAutoRemove is called the state stays eLoaded, and each Update tries again.
  if (!autoRemove) return;
  if (callback) {
    auto cb = std::move(callback);
    // Cleared before the call, so that a callback that throws is not run a second time by the next
    // Update.
    callback = nullptr;
    cb();
  }
  if (Alive(bgTexture)) Resources::UnloadAsset(bgTexture.Get());
  bgTexture.Reset();
  if (Alive(loadingPanel)) EngineObject::Destroy(loadingPanel.Get());
  loadingPanel.Reset();
  state = State::eNone;
}

void ViewLoader::SetStepText(const std::string& text) {
  if (loadingText) loadingText->text = text;
}

void ViewLoader::SetProcessStepText(float, const std::string& sStepText) { SetStepText(sStepText); }
void ViewLoader::SetProcessVersionStepText(float, int64_t) { SetStepText(Language::TipsGetVersionInfoCRC); }
void ViewLoader::SetGetVersionInfoText() { SetStepText(Language::TipsGetVersionInfo); }
void ViewLoader::SetTipsPreLoadShader() { SetStepText(Language::TipsPreLoadShader); }
void ViewLoader::SetTipsReadyStartGame() { SetStepText(Language::TipsReadyStartGame); }

void ViewLoader::SetLoadViewBg(Ref<Texture2D> texture) {
  if (!texture) return;
  if (Alive(bgTexture)) Resources::UnloadAsset(bgTexture.Get());
  bgTexture.Reset();
  if (!rawImage) {
    // The loader owns the texture it is given, so one that cannot be shown is destroyed here.
    EngineObject::DestroyImmediate(texture.Get());
    return;
  }
  if (Alive(rawImage->texture)) EngineObject::DestroyImmediate(rawImage->texture.Get());
  rawImage->texture = texture;
}

}  // namespace OvyraExtend
