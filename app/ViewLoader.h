#pragma once
// The start-up loading screen: a panel with a background picture, a 0..100 bar, a tips
// line and a step line. The game manager builds it, moves it during start-up and calls
// Update each frame; once the bar is full and removal is allowed it calls back once and
// takes the panel down.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/LoadingProgress.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/UIElements.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraExtend {

class ViewLoader final : public ILoadingProgress {
 public:
  using CompletedCallback = std::function<void()>;
  enum class State { eNone = 0, eLoading = 1, eLoaded = 2 };

  // Builds the panel from the built-in template "oLoadingPanel" under "Canvas".
  void Init();
  float GetCurrentProgress() const override;
  void SetProgress(float progress) override;
  void StartLoading(CompletedCallback cb);
  void StartLoading(OvyraEngine::Ref<Korvalith::LuaFunction> func);
  void SetAutoRemove() { autoRemove = true; }
  void Update();
  void SetProcessNumOrText(float nPro, const std::string& sShowText) override { SetProcessStepText(nPro, sShowText); }
  void SetProcessStepText(float nPro, const std::string& sStepText) override;
  float PreProcessStep() const override { return nPreProcessStep; }
  void SetProcessVersionStepText(float nPro, int64_t TotalBytes);
  void SetGetVersionInfoText();
  void SetTipsPreLoadShader();
  void SetTipsReadyStartGame();
  void SetLoadViewBg(OvyraEngine::Ref<OvyraEngine::Texture2D> texture);
  void SetViewProcessState(bool) {}
  void SetViewLoadBgState(bool) {}
  uint32_t GetChangeViewIndex() const { return nCurLoadBgCount; }
  bool UpdateChangeViewIndex() { return false; }  // the background never rotates

  State state = State::eNone;
  OvyraEngine::Ref<OvyraEngine::GameObject> loadingPanel;
  OvyraEngine::Ref<OvyraEngine::GameObject> loadingProgress;
  OvyraEngine::Ref<OvyraEngine::Slider> progressSlider;
  OvyraEngine::Ref<OvyraEngine::Text> loadingTips;
  OvyraEngine::Ref<OvyraEngine::Text> loadingText;
  float nPreProcessStep = 0;

 private:
  void Complete();
  void SetStepText(const std::string& text);

  CompletedCallback callback;
  OvyraEngine::Ref<OvyraEngine::EngineObject> bgTexture;
  OvyraEngine::Ref<OvyraEngine::RawImage> rawImage;
  bool autoRemove = false;
  uint32_t nCurLoadBgCount = 0;
};

}  // namespace OvyraExtend
