#pragma once
// The rain look of the scene shaders for a weather id, and the scene's main light that the
// logic manager switches off while weather effects are stopped.
#include <cstdint>

#include "engine/GameObject.h"

namespace OvyraExtend {

struct SceneWeatherUtil {
  // The scene object "Directional light", kept when a scene is ready.
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> sceneDirectLight;
  static void ChangeWeather(int32_t nOldWeather, int32_t nNewWeather);
  // Rain only for a weather row with bRain; any other id does nothing.
  static void EnterWeahter(int32_t nWeahterId);
  static void ExitWeahter(int32_t nWeahterId);
  static void EnterRainWeather();
};

}  // namespace OvyraExtend
