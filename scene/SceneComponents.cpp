/*
 * Implements small scene components and registers factories that let templates create them from
 * JSON. Most of the components act once on their own object when it wakes, starts or is enabled;
 * MeshScaleVisible instead compares the scale with its recorded state each frame.
 * RegisterSceneTemplateComponents ties a name to a function that adds the component and, where
 * there are settings, copies them from the JSON fields.
 */
#include "scene/SceneComponents.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/SoundManager.h"
#include "fx/SoundMgrInterFace.h"
#include "scene/FullscreenImageScaler.h"
#include "scene/MapComponent.h"
#include "scene/RadialBlur.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SceneLightingParam, ScriptBehaviour, "VadeExtend.Scene", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshScaleVisible, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(WaterHack, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(CameraDepth, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(SceneSound, ScriptBehaviour, "", kGameModule, kTypeNone)

Matrix4x4 SceneLightingParam::FA2M4x4(const std::array<float, 16>& a) {
  // The array is read column by column: element 4 lands at row 0, column 1, and element 1 at row
  // 1, column 0.
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i) m.Set(i % 4, i / 4, a[static_cast<size_t>(i)]);
  return m;
}

SceneLightingParam::SceneLightingParam() {
  // The three matrices are symmetric, so reading them by rows or by columns gives the same result;
  // a replacement that is not symmetric must be listed column by column.
  envSHR = FA2M4x4({0.15342f, 0.113952f, 0.268239f, 0.078191f, 0.113952f, -0.15342f, 0.0361716f, 0.142133f, 0.268239f,
                    0.0361716f, 0.124804f, -0.075747f, 0.078191f, 0.142133f, -0.075747f, 0.639728f});
  envSHG = FA2M4x4({0.130166f, 0.126413f, 0.230749f, 0.12969f, 0.126413f, -0.130166f, 0.049633f, 0.175574f, 0.230749f,
                    0.049633f, 0.0774299f, -0.00149216f, 0.12969f, 0.175574f, -0.00149216f, 0.642535f});
  envSHB = FA2M4x4({0.106006f, 0.146624f, 0.207921f, 0.188139f, 0.146624f, -0.106006f, 0.0741966f, 0.27712f,
                    0.207921f, 0.0741966f, 0.0410959f, 0.0841471f, 0.188139f, 0.27712f, 0.0841471f, 0.807898f});
  // The yaw comes to about 84.6 degrees. SetupParams turns it back into a direction by rotating
  // the forward axis, so the angle, not the vector, is what may be edited.
  shadowLightDir = Vector3(0, std::atan2(0.995565f, 0.0940723f) * Mathf::Rad2Deg, 0);
  shadowLightAttr = std::make_shared<std::vector<Vector4>>(std::vector<Vector4>{
      Vector4(0, 0, 0, 0), Vector4(2.47059f, 2.8f, 3.5f, 3), Vector4(0, 0, 0, 0),
      Vector4(0.644067f, -0.737462f, -0.20329f, 0.001f)});
}

// Writes to global shader values, which all materials share, so the last component to call this
// decides the lighting. Later changes to the fields have no effect on the shaders until it is
// called again.
void SceneLightingParam::SetupParams() {
  Shader::SetGlobalMatrix("envSHR", envSHR);
  Shader::SetGlobalMatrix("envSHG", envSHG);
  Shader::SetGlobalMatrix("envSHB", envSHB);
  Shader::SetGlobalMatrix("envRot", Matrix4x4::TRS(Vector3(0, 0, 0), Quaternion::Euler(envRotation), Vector3::one()));
  Shader::SetGlobalVector("shadow_light_new", Vector4(shadowLightParam.x, shadowLightParam.y, shadowLightParam.z, 0));
  // The Euler angles are applied to +z, and the result is normalized so that rounding in the
  // rotation does not alter the vector's length.
  const Vector3 d = (Quaternion::Euler(shadowLightDir) * Vector3(0, 0, 1)).normalized();
  Shader::SetGlobalVector("shadow_light_newdir", Vector4(d.x, d.y, d.z, 1));
  // A null array is uploaded as an empty list, so the pointer may be cleared without a crash here.
  Shader::SetGlobalVectorArray("ShadowLightAttr", shadowLightAttr ? *shadowLightAttr : std::vector<Vector4>{});
}

void MeshScaleVisible::SetMeshEnable(bool enable) {
  for (auto& r : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) r->SetEnabled(enable);
  // Recording the state lets Update touch the renderers only when the scale crosses the threshold,
  // not on every frame.
  meshEnable = enable;
}

void MeshScaleVisible::Update() {
  // Only x decides; y and z are not looked at. A scale of exactly 0.01 counts as hidden.
  const float x = transform()->localScale().x;
  if (x <= 0.01f && meshEnable)
    SetMeshEnable(false);
  else if (x > 0.01f && !meshEnable)
    SetMeshEnable(true);
}

void WaterHack::Start() {
  Ref<MeshRenderer> r = gameObject()->GetComponent<MeshRenderer>();
  if (!r) return;
  // The shader is looked up before the renderer's material is requested, so a failed lookup leaves
  // the renderer untouched.
  Ref<Shader> water = Shader::Find(kWaterShader);
  if (!water) {
    // The material keeps its shader rather than lose it.
    Debug::LogError(Format("WaterHack: shader {0} is not loaded", kWaterShader));
    return;
  }
  if (Material* m = r->material()) m->SetShader(water.Get());
}

void CameraDepth::Apply() {
  // The flag is added with OR, which keeps the camera's other depth modes and makes the repeated
  // call from OnEnable and Start harmless.
  if (Ref<Camera> c = gameObject()->GetComponent<Camera>()) c->depthTextureMode |= DepthTextureDepth;
}

namespace {

AnimationCurve CurveOf(const nlohmann::json& f, const char* key) {
  std::vector<AnimationCurve::Keyframe> keys;
  // An absent curve is a constant 1, so the blur then keeps its full configured strength or width
  // throughout.
  if (!f.contains(key)) return AnimationCurve::Linear(0, 1, 1, 1);
  const auto& list = f[key];
  if (!list.is_array()) throw ArgumentException(Format("RadialBlurControl: \"{0}\" is not a list", key));
  // A list such as [[0, 0], [0.5, 1], [1, 0]] rises to a peak halfway through the blur and falls
  // again. One bad key rejects the whole curve with an exception.
  for (const auto& k : list) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      throw ArgumentException(Format("RadialBlurControl: a key of \"{0}\" is not [time, value]", key));
    keys.push_back({k[0].get<float>(), k[1].get<float>()});
  }
  return AnimationCurve(std::move(keys));
}

}  // namespace

void SceneSound::Awake() {
  source = gameObject()->GetComponent<AudioSource>();
  if (!source) return;
  // The clip is settled in either direction: a Clip set on the component goes to the source,
  // otherwise Clip takes what the source already holds. Without a source the method has returned,
  // and handle stays 0.
  if (Clip)
    source->SetClip(Clip.Get());
  else
    Clip = Ref<AudioClip>(source->clip());
  handle = SoundSourceMgr::AddExtSource(SoundType::Scene, source.Get());
}

void SceneSound::OnEnable() {
  if (Alive(source)) source->Play();
}

void SceneSound::OnDisable() {
  if (Alive(source)) source->Stop();
}

void SceneSound::OnDestroy() {
  // Removal goes by handle, which does not depend on the source still being alive. Zeroing it
  // afterwards keeps a second call from removing the registration twice.
  if (handle != 0) SoundSourceMgr::RemoveExtSource(SoundType::Scene, handle);
  handle = 0;
}

void RegisterSceneTemplateComponents() {
  static std::once_flag once;
  // Repeated or concurrent calls register the names once; a caller that arrives during the first
  // call waits until it has finished.
  std::call_once(once, [] {
    Template::RegisterComponent("SceneLightingParam", [](GameObject& go, const nlohmann::json&) {
      go.AddComponent<SceneLightingParam>();
    });
    Template::RegisterComponent("MeshScaleVisible", [](GameObject& go, const nlohmann::json&) {
      go.AddComponent<MeshScaleVisible>();
    });
    Template::RegisterComponent("WaterHack", [](GameObject& go, const nlohmann::json&) { go.AddComponent<WaterHack>(); });
    Template::RegisterComponent("CameraDepth", [](GameObject& go, const nlohmann::json&) {
      go.AddComponent<CameraDepth>();
    });
    Template::RegisterComponent("FullscreenImageScaler", [](GameObject& go, const nlohmann::json&) {
      go.AddComponent<FullscreenImageScaler>();
    });
    Template::RegisterComponent("RadialBlur", [](GameObject& go, const nlohmann::json& f) {
      Ref<RadialBlur> b = go.AddComponent<RadialBlur>();
      // If no shader is named or found, RadialBlurEffectBase::Start logs the lack and disables the
      // effect.
      if (f.contains("shader") && f["shader"].is_string()) b->shader = Shader::Find(f["shader"].get<std::string>());
      b->iteration = f.value("iteration", 1);
    });
    Template::RegisterComponent("MapInfo", [](GameObject& go, const nlohmann::json& f) {
      Ref<MapInfo> m = go.AddComponent<MapInfo>();
      // Overwrites a field only when the key holds a number, so an absent or mistyped key keeps
      // the component's default. The f.value calls used for other components throw on a mistyped
      // key instead.
      auto num = [&f](const char* key, float& out) {
        if (f.contains(key) && f[key].is_number()) out = f[key].get<float>();
      };
      num("srcMapWidth", m->srcMapWidth);
      num("srcMapHeight", m->srcMapHeight);
      num("nOffX", m->nOffX);
      num("nOffZ", m->nOffZ);
      num("nRotateX", m->nRotateX);
      num("nRotateY", m->nRotateY);
      num("nRotateZ", m->nRotateZ);
    });
    // {"clip": name, "length": seconds, "loop": bool}: the clip is the template's own.
    Template::RegisterComponent("SceneSound", [](GameObject& go, const nlohmann::json& f) {
      Ref<AudioSource> src = go.GetComponent<AudioSource>();
      if (!src) src = go.AddComponent<AudioSource>();
      src->loop = f.value("loop", true);
      if (f.contains("clip") && f["clip"].is_string())
        src->SetClip(MakeRef<AudioClip>(f["clip"].get<std::string>(), f.value("length", 0.0f), 44100, 1).Get());
      // Added after the source has its clip, so that SceneSound's Awake can find both.
      go.AddComponent<SceneSound>();
    });
    Template::RegisterComponent("RadialBlurControl", [](GameObject& go, const nlohmann::json& f) {
      Ref<RadialBlurControl> c = go.AddComponent<RadialBlurControl>();
      c->strength = f.value("strength", 500.0f);
      c->width = f.value("width", 0.5f);
      c->timeStart = f.value("timeStart", 0.0f);
      c->duration = f.value("duration", 1.0f);
      c->blurStrengthCurve = CurveOf(f, "blurStrengthCurve");
      c->blurWidthCurve = CurveOf(f, "blurWidthCurve");
    });
  });
}

}  // namespace OvyraExtend
