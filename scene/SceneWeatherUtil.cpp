/*
 * Switches the global rain state of the shaders, a keyword, an intensity vector and a control
 * texture, when the weather id changes. The table row of the new id decides whether rain is turned
 * on.
 */
#include "scene/SceneWeatherUtil.h"

#include "framework/DataManager.h"
#include "engine/core/ProcessState.h"
#include "engine/Material.h"
#include "engine/core/Log.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void SceneWeatherUtil::ChangeWeather(int32_t nOldWeather, int32_t nNewWeather) {
  // Leaving comes first: in the other order a change to rain would lose the keyword and texture it
  // had just set.
  ExitWeahter(nOldWeather);
  EnterWeahter(nNewWeather);
}

void SceneWeatherUtil::EnterWeahter(int32_t nWeahterId) {
  if (nWeahterId == 0) return;
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  // A provider that is not there yet is treated like an unknown id: no row, no rain.
  const SceneWeatherDefine* row = p ? p->GetSceneWeatherDefine(nWeahterId) : nullptr;
  if (row && row->bRain) EnterRainWeather();
}

// The old id does not matter, because rain is the one look to undo and clearing it twice does no
// harm.
void SceneWeatherUtil::ExitWeahter(int32_t) {
  Shader::DisableKeyword("RAIN_ENABLE");
  Shader::SetGlobalTexture("_WeatherCtrlTex0", nullptr);
}

void SceneWeatherUtil::EnterRainWeather() {
  Shader::EnableKeyword("RAIN_ENABLE");
  Shader::SetGlobalVector("weather_intensity", Vector4(0.74f, 0.8f, 0, 0));
  Ref<Texture2D> t = LogicManager::gameTexture ? LogicManager::gameTexture("_Level0") : nullptr;
  if (!t) Debug::LogError("gameManager.GetTexture(_Level0) is null");
  Shader::SetGlobalTexture("_WeatherCtrlTex0", t.Get());
}

static const bool kSceneWeatherUtilDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "scene weather", OvyraEngine::ProcessState::Layer::World, SceneWeatherUtil::sceneDirectLight);
}  // namespace OvyraExtend
