/*
 * Lets scripts reach the gray UI material, scene brightness, the shadow camera, the resolution
 * width and the quality settings. Each call looks up its target afresh and keeps nothing between
 * calls. A missing target is not an error: setters do nothing and getters return a fallback,
 * namely null, white, 0 or an empty string.
 */
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/SettingManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

Material* Export2Lua::GetGrayMaterial() {
  auto* s = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  return s ? s->GetMaterialUIGray() : nullptr;
}

void Export2Lua::SetSceneBrightness(Color color, bool immediate) {
  if (auto* s = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader)) s->SetTargetBrightness(color, immediate);
}

Color Export2Lua::GetSceneBrightness() {
  auto* s = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  return s ? s->GetTargetBrightness() : Color::white();
}

void Export2Lua::SetSceneShadowCamera(bool on) {
  // The pointer alone is not enough, so Alive is asked before the camera's object is touched.
  if (ShadowCamera* c = ShadowCamera::instance(); Alive(c)) c->gameObject()->SetActive(on);
}

void Export2Lua::SetResolutionWidth(uint16_t width) {
  if (auto* q = AppFacade::LiveManager<QualityManager>(ManagerName::Quality)) q->SetResolutionWidth(width);
}

int32_t Export2Lua::GetQualityLevel() {
  auto* q = AppFacade::LiveManager<QualityManager>(ManagerName::Quality);
  // The 0 may be a real level or mean that there is no manager.
  return q ? static_cast<int32_t>(q->level()) : 0;
}

int32_t Export2Lua::GetSettingQuality() {
  auto* s = AppFacade::LiveManager<SettingManager>(ManagerName::Setting);
  return s ? s->quality_level() : 0;
}

std::string Export2Lua::GetSettingQualityRuleValue() {
  auto* s = AppFacade::LiveManager<SettingManager>(ManagerName::Setting);
  return s ? s->GetStringValue(SettingManager::QualityRule) : std::string();
}

}  // namespace OvyraExtend
