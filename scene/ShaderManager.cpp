/*
 * Loads the scene and UI shaders from two bundles, hands them out by name and drives the global
 * brightness. LoadShaders runs one LoadStage after the other; each waits for its answer or a
 * timeout, and AddShaders files what arrived under the shader's own name. FindShader looks there
 * first and then asks the renderer, so a failed bundle does not end the loading. Update moves the
 * brightness towards its target frame by frame.
 */
#include "scene/ShaderManager.h"

#include <memory>

#include "engine/core/ProcessState.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "resources/ResourceManager.h"
#include "script_bridge/LuaVar.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "interop/Vade.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ShaderManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

const std::vector<std::string>& ShaderManager::PropsShaderNames() {
  static const std::vector<std::string> names{
      "Terrain3", "Tree", "Water", "Diffuse", "Cutout", "Emissive", "EmissiveCutout", "Transparent",
      "UnlitTransparent", "FlapDock", "BumpedSpecularCutoutFlapDock", "RealLightTree", "CharacterCombineLow",
      "CharacterLow", "CharacterLowShow", "CharacterLowShowTransparent", "CharacterShadowCast", "CharacterPBR",
      "Char-BRDF", "Char-BRDF-Local", "ShadowCutout", "ShadowDiffuse", "ShadowTerrain", "ShadowTransparent",
      "BumpedSpecular", "BumpedSpecularCutout", "BumpedSpecularTerrain", "BumpedSpecularTree",
      "BumpedSpecularTransparent"};
  return names;
}

const std::vector<std::string>& ShaderManager::PropsUIShaderNames() {
  static const std::vector<std::string> names{"UIImageGray", "UIImageRT", "UIParticlesAdditive", "UIFocusMask",
                                              "UIParticlesAlphaBlend", "XuLieAdd", "UIImageAdditive"};
  return names;
}

void ShaderManager::AddShaders(const std::vector<std::string>& names, const Objects& objs, bool logFailures) {
  const size_t n = objs ? objs->items.size() : 0;
  for (size_t i = 0; i < n; ++i) {
    const Ref<Object>& o = objs->items[i];
    if (!o) continue;
    auto* s = dynamic_cast<Shader*>(o.Get());
    // The first shader of a name wins: emplace leaves an existing entry alone and returns false,
    // so a duplicate counts as not added, like an object that is no shader.
    const bool added = s && s->IsAlive() && m_shaders.emplace(s->name(), Ref<Shader>(s)).second;
    // The requested name is taken by position, so the log is right when the answer keeps the order
    // of the request. Null entries were skipped above without a log.
    if (!added && logFailures) Debug::LogError(Format("shader cast error {0}", i < names.size() ? names[i] : ""));
  }
}

// A coroutine does not copy what its reference parameters refer to, so the caller must keep bundle
// and names alive until the stage ends. The static name lists do that.
Routine ShaderManager::LoadStage(const std::string& bundle, const std::vector<std::string>& names, bool logFailures) {
  // The answer may come after the stage gave up; it then finds the stage closed.
  struct Stage {
    bool done = false;
    bool closed = false;
  };
  // Shared by the coroutine and the callback, since either may finish first.
  auto stage = std::make_shared<Stage>();
  ResourceManager* rm = AppFacade::LiveManager<ResourceManager>(ManagerName::Resource);
  if (!loadObjects && !rm) {
    Debug::LogError(Format("LoadShaders: no loader for bundle {0}; shaders come from the renderer", bundle));
    co_return;
  }
  std::vector<std::optional<std::string>> request(names.begin(), names.end());
  Ref<ShaderManager> self(this);
  // Captures copies of names and bundle, because the callback may run after the coroutine and its
  // arguments are gone.
  auto answered = [self, stage, names, logFailures, bundle](const Objects& objs) {
    if (stage->closed || !Alive(self)) return;
    // Set before the null check, so that a failed bundle ends the wait at once instead of running
    // into the timeout.
    stage->done = true;
    if (!objs) {
      Debug::LogError(Format("LoadShaders: bundle {0} failed; its shaders come from the renderer", bundle));
      return;
    }
    self->AddShaders(names, objs, logFailures);
  };
  if (loadObjects)
    loadObjects(bundle, std::move(request), std::move(answered));
  else
    rm->LoadObjects<Shader>(bundle, std::move(request), std::move(answered));
  const int64_t start = Vade::GetRealTime();
  // A loader that answers inside the call has already set done, and the stage ends without waiting
  // a frame.
  while (!stage->done) {
    if (Vade::GetRealTime() - start >= kStageTimeoutMs) {
      Debug::LogError(Format("LoadShaders: bundle {0} did not answer within {1} s; its shaders come from the renderer",
                             bundle, kStageTimeoutMs / 1000));
      break;
    }
    co_await NextFrame();
  }
  // From here on a late answer is dropped, so shaders are not added after LoadShaders has moved
  // on.
  stage->closed = true;
}

Routine ShaderManager::LoadShaders() {
  ShaderLowers[ShaderCharacterLow] = true;
  const int64_t t = Vade::GetRealTime();
  co_await LoadStage(PropsShaderBundle, PropsShaderNames(), true);
  co_await LoadStage(PropsUIShaderBundle, PropsUIShaderNames(), false);
  const int64_t now = Vade::GetRealTime();
  Debug::Log(Format("-=--- cost time {0}, {1}", "LoadShaders(Load)", now - t));
  Shader::EnableKeyword("BRIGHTNESS_ON");
  SetGlobalBrightness(Color(0.5f, 0.5f, 0.5f, 1));
}

Shader* ShaderManager::FindShader(const std::string& name) {
  // An entry whose shader is no longer alive is passed over. What the renderer finds instead is
  // returned but not stored in the map.
  if (auto it = m_shaders.find(name); it != m_shaders.end() && Alive(it->second)) return it->second.Get();
  Ref<Shader> s = Shader::Find(name);
  if (!s) Debug::LogError(Format("FindShader can not find {0}", name));
  return s.Get();
}

Material* ShaderManager::GetMaterialUIGray() {
  // Made on first use and again once the kept material is no longer alive. Callers share this one
  // material, so a change to it shows wherever it is used.
  if (!Alive(m_ui_gray)) m_ui_gray = MakeRef<Material>(FindShader(ShaderUIImageGray));
  return m_ui_gray.Get();
}

Material* ShaderManager::GetMaterialUIFocusMask() {
  if (!Alive(m_ui_mask)) m_ui_mask = MakeRef<Material>(FindShader(ShaderUIFocusMask));
  return m_ui_mask.Get();
}

void ShaderManager::SetTargetBrightness(Color color, bool immediate) {
  m_brightness_target = color;
  if (immediate) {
    // -1 marks that no blend is running, so an immediate change also cancels one in progress.
    m_brightness_t = -1;
    m_brightness = color;
    SetGlobalBrightness(color);
  } else {
    m_brightness_t = 0;
  }
}

void ShaderManager::SetGlobalBrightness(Color color) { Shader::SetGlobalColor("_Brightness", color); }

bool ShaderManager::IsLowerShader(const std::string& sKey) {
  auto it = ShaderLowers.find(sKey);
  return it != ShaderLowers.end() && it->second;
}

void ShaderManager::WarmThread() { Shader::WarmupAllShaders(); }

void ShaderManager::Update() {
  if (m_brightness_t >= 0) {
    // Half the frame time per frame makes a blend last two seconds: frames of 0.02 s add 0.01 each
    // and need about 100 of them.
    const float t = m_brightness_t + Time::smoothDeltaTime() * 0.5f;
    m_brightness_t = t < 1 ? t : 1;
    // m_brightness stays at the start colour during the blend, and k is the share of the whole
    // way. From 0.5 to 1, k = 0.5 gives 0.75.
    const Color& a = m_brightness;
    const Color& b = m_brightness_target;
    const float k = m_brightness_t;
    SetGlobalBrightness(Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k));
    // Tests the unclamped t, after the frame with k = 1 has written the exact target. The target
    // then becomes the start of the next blend.
    if (t >= 1) {
      m_brightness_t = -1;
      m_brightness = m_brightness_target;
    }
  }
  Shader::SetGlobalFloat("FrameTime", Time::time());
}

const bool ShaderManager::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "shader lowers", OvyraEngine::ProcessState::Layer::World, ShaderManager::ShaderLowers);
}  // namespace OvyraExtend
