#pragma once
// The game's shader table: the shaders preloaded from the two shader bundles, lookup by
// full name with the renderer as fallback, the two shared UI materials, and the global
// brightness fade and frame time every scene shader reads.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Manager.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/core/Boxed.h"

namespace OvyraExtend {

class ShaderManager : public Manager {
  OVYRA_TYPE(ShaderManager)
 public:
#define OVYRA_SHADER(X) static inline const std::string Shader##X = "Ombervale/" #X;
  OVYRA_SHADER(UIImageGray) OVYRA_SHADER(UIImageRT) OVYRA_SHADER(UIParticlesAdditive)
  OVYRA_SHADER(UIParticlesAlphaBlend) OVYRA_SHADER(UIFocusMask) OVYRA_SHADER(Character)
  OVYRA_SHADER(CharacterLow) OVYRA_SHADER(CharacterCombine) OVYRA_SHADER(CharacterCombineLow)
  OVYRA_SHADER(CharacterCombineShow) OVYRA_SHADER(CharacterShow) OVYRA_SHADER(CharacterLowShow)
  OVYRA_SHADER(CharacterShadowCast) OVYRA_SHADER(CharacterTransparent) OVYRA_SHADER(CharacterCombineTransparent)
  OVYRA_SHADER(CharacterPBR) OVYRA_SHADER(CharacterPBRCombine) OVYRA_SHADER(CharacterPBRCombineShow)
  OVYRA_SHADER(CharacterPBRShow) OVYRA_SHADER(Terrain3) OVYRA_SHADER(Terrain2) OVYRA_SHADER(ShadowTerrain)
  OVYRA_SHADER(ShadowDiffuse) OVYRA_SHADER(ShadowTransparent) OVYRA_SHADER(ShadowCutout) OVYRA_SHADER(Diffuse)
  OVYRA_SHADER(Cutout) OVYRA_SHADER(Emissive) OVYRA_SHADER(EmissiveCutout) OVYRA_SHADER(Transparent)
  OVYRA_SHADER(UnlitTransparent) OVYRA_SHADER(Tree) OVYRA_SHADER(PBR) OVYRA_SHADER(PBRCutout)
  OVYRA_SHADER(PBRTerrain) OVYRA_SHADER(PBRTree) OVYRA_SHADER(BumpedSpecular) OVYRA_SHADER(BumpedSpecularCutout)
  OVYRA_SHADER(BumpedSpecularTerrain) OVYRA_SHADER(BumpedSpecularTree) OVYRA_SHADER(BumpedSpecularTransparent)
  OVYRA_SHADER(SpecularSimulate) OVYRA_SHADER(SpecularSimulateTerrain) OVYRA_SHADER(BumpedSpecularCutoutFlapDock)
#undef OVYRA_SHADER
  static inline const std::string ShaderUnlitTexture = "Unlit/Texture";
  static inline const std::string ShaderUnlitColor = "Unlit/Color";
  static inline const std::string ShaderT4M4 = "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures";
  static inline const std::string ShaderImageEffectGray = "Hidden/Grayscale Effect";
  static inline const std::string ShaderImageEffectBloom = "Hidden/FastBloom";
  static inline const std::string ShaderCharacterLowTransparentShow = "Ombervale/CharacterLowShowTransparent";
  static inline const std::string ShaderCharacterBRDF = "Zol/Charactors/Char-BRDF";
  static inline const std::string ShaderCharacterBRDFLocal = "Zol/Charactors/Char-BRDF-Local";
  static inline const std::string ShaderCharacterBRDFCombine = "Zol/Charactors/Char-BRDF-Combine";
  static inline const std::string ShaderCharacterBRDFCombineLocal = "Zol/Charactors/Char-BRDF-Combine-Local";
  static inline const std::string ShaderCharacterBRDFCombineTransparent = "Zol/Charactors/Char-BRDF-CombineTransparent";
  static inline const std::string ShaderMobileDiffuse = "Mobile/Diffuse";
  static inline const std::string ShaderLegacyDiffuse = "Legacy Shaders/Diffuse";
  static inline const std::string ShaderLegacyTransparent = "Legacy Shaders/Transparent/Diffuse";
  static inline const std::string ShaderLegacyCutout = "Legacy Shaders/Transparent/Cutout/Diffuse";
  static inline const std::string ShaderFlapDock = "Zol/Scene/FlapDock";
  static inline const std::string ParticlesAdditive = "Particles/Additive";
  static inline const std::string ParticlesAlphaBlended = "Particles/Alpha Blended";
  static inline const std::string ShaderXuLieAdditive = "Ombervale/XuLieAddDefault";
  static inline const std::string ShaderXuLieAlphaBlend = "Ombervale/XuLieAlphaDefault";
  static inline const std::string ShaderUIXuLieAdditive = "Ombervale/XuLieAdd";
  static inline const std::string ShaderUIXuLieAlphaBlend = "Ombervale/XuLieAlpha";

  // Asset names inside the two shader bundles, in request order.
  static const std::vector<std::string>& PropsShaderNames();
  static const std::vector<std::string>& PropsUIShaderNames();
  static inline const std::string PropsShaderBundle = "Props/Shader";
  static inline const std::string PropsUIShaderBundle = "PropsUI/Shader";
  // A bundle that has not answered after this long (real time) ends its stage.
  static constexpr int64_t kStageTimeoutMs = 30000;

  // How the shader assets are requested: the objects, one per name in request order
  // (missing ones null), or null when the bundle failed. Unset (the client): the resource
  // manager loads them; without one the shaders come from the renderer.
  using Objects = OvyraEngine::Ref<OvyraEngine::ObjectArray>;
  static inline std::function<void(const std::string& bundle, std::vector<std::optional<std::string>> names,
                                   std::function<void(const Objects&)> done)>
      loadObjects;

  OvyraEngine::Routine LoadShaders();
  OvyraEngine::Shader* FindShader(const std::string& name);
  OvyraEngine::Material* GetMaterialUIGray();
  OvyraEngine::Material* GetMaterialUIFocusMask();
  void SetTargetBrightness(OvyraEngine::Color color, bool immediate);
  OvyraEngine::Color GetTargetBrightness() const { return m_brightness_target; }
  void SetGlobalBrightness(OvyraEngine::Color color);
  static bool IsLowerShader(const std::string& sKey);
  static void WarmThread();
  // Forgets ShaderLowers (tests, restarts).
  static void ResetLowers() { ShaderLowers.clear(); }

  bool HasShader(const std::string& name) const { return m_shaders.count(name) != 0; }
  size_t ShaderCount() const { return m_shaders.size(); }
  float brightnessT() const { return m_brightness_t; }
  OvyraEngine::Color brightness() const { return m_brightness; }

 protected:
  void Update() override;

 private:
  // Files the objects of one stage; with `logFailures` a rejected object is logged.
  void AddShaders(const std::vector<std::string>& names, const Objects& objs, bool logFailures);
  OvyraEngine::Routine LoadStage(const std::string& bundle, const std::vector<std::string>& names, bool logFailures);

  std::unordered_map<std::string, OvyraEngine::Ref<OvyraEngine::Shader>> m_shaders;
  OvyraEngine::Ref<OvyraEngine::Material> m_ui_gray;
  OvyraEngine::Ref<OvyraEngine::Material> m_ui_mask;
  OvyraEngine::Color m_brightness = OvyraEngine::Color::white();
  OvyraEngine::Color m_brightness_target = OvyraEngine::Color::white();
  float m_brightness_t = -1;
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline std::map<std::string, bool> ShaderLowers;
};

}  // namespace OvyraExtend
