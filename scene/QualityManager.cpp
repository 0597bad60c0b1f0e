/*
 * Turns a quality level into engine settings by looking up the level's record and copying its
 * fields into screen, anti-aliasing, effect and material state. set_level stores the level and
 * then runs the registered handlers in order; the manager's own three join that list in Setup, so
 * a level set earlier does not reach them. The frame rate is read from the record when Init or a
 * change of frame mode asks for it. Character materials move between high and low shaders, and
 * m_low_actors remembers which actors to raise again. Start fills the light values that lowered
 * materials receive, so it has to run first.
 */
#include "scene/QualityManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectManager.h"
#include "fx/SettingManager.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(QualityManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_DELEGATE_IMPL(QualityChangedHandler, "OvyraExtend")

namespace {

const std::string& Low() { return ShaderManager::ShaderCharacterLow; }
const std::string& CombineLow() { return ShaderManager::ShaderCharacterCombineLow; }

// The static empty string gives a material without a shader something to return by reference. The
// material itself must not be null.
const std::string& ShaderName(const Material* m) {
  static const std::string none;
  const Shader* s = m->shader();
  return s ? s->fullName() : none;
}

// The downgrade table's rows by the material's shader; six rows compare faster than a hash.
enum class Down { None, Plain, Combine, BRDF, BRDFCombine };
Down DownRow(const std::string& name) {
  // The rows hold pointers, so each comparison reads ShaderManager's strings as they stand at the
  // time of the call.
  static const std::pair<const std::string*, Down> rows[] = {
      {&ShaderManager::ShaderCharacter, Down::Plain},
      {&ShaderManager::ShaderCharacterPBR, Down::Plain},
      {&ShaderManager::ShaderCharacterCombine, Down::Combine},
      {&ShaderManager::ShaderCharacterPBRCombine, Down::Combine},
      {&ShaderManager::ShaderCharacterBRDF, Down::BRDF},
      {&ShaderManager::ShaderCharacterBRDFCombine, Down::BRDFCombine}};
  for (const auto& [n, row] : rows)
    if (*n == name) return row;
  return Down::None;
}

}  // namespace

// The operation is compared by its address, not its text, so adding and removing must pass the
// same pointer for the identities to match.
QualityManager::Handler QualityManager::MakeHandler(const void* object, const char* operation,
                                                    std::function<void()> fn) {
  // One stable address per (object, operation) pair is the handler's identity.
  static std::set<std::pair<const void*, const void*>> identities;
  // Emplacing an existing pair returns the element already there, and set elements do not move
  // when others are added, so the address stays valid as an identity.
  auto it = identities.emplace(object, static_cast<const void*>(operation)).first;
  return MakeDelegate<QualityChangedHandler>(std::move(fn), &*it);
}

// Null means either no data provider yet or no record for the level. Callers here test for it and
// leave the current settings alone.
const QualityInfo* QualityManager::InfoOf(QualityLevels level) {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  return g ? g->GetQualityInfo(static_cast<int>(level)) : nullptr;
}

void QualityManager::Start() {
  auto* settings = get_SettingManager<SettingManager>();
  // Setup comes before the saved width is applied below, because that width is capped against the
  // screen size Setup reads.
  if (settings && settings->HasQualityLevel()) Setup();
  color1 = Color(219 / 255.0f, 199 / 255.0f, 180 / 255.0f, 1);
  color2 = Color(194 / 255.0f, 201 / 255.0f, 232 / 255.0f, 1);
  direction1 = Vector4(-1, 0.3f, 3.5f, 0);
  direction2 = Vector4(0.35f, 0.15f, -0.5f, 0);
  if (PlayerPrefs::HasKey(SAVE_RESOLUTION)) {
    // The mask keeps the saved value within 0 to 65535, the range SetResolutionWidth accepts. Zero
    // stands for the full screen width.
    const int32_t w = PlayerPrefs::GetInt(SAVE_RESOLUTION, 0) & 0xFFFF;
    _setResolution(w == 0 ? m_screen_w : w);
  }
}

void QualityManager::Setup() {
  // Start can run again, and a second pass would register the three handlers twice and replace the
  // screen size that later widths are capped against.
  if (hasSetup) return;
  hasSetup = true;
  m_screen_w = Screen::width();
  m_screen_h = Screen::height();
  m_level_old = m_level;
  AddChangeCallback(MakeHandler(this, "OnQualityChangedResolution", [this] { OnQualityChangedResolution(); }));
  AddChangeCallback(MakeHandler(this, "OnQualityChangedAntiAliasing", [this] { OnQualityChangedAntiAliasing(); }));
  AddChangeCallback(MakeHandler(this, "OnQualityChangedActor", [this] { OnQualityChangedActor(); }));
}

QualityLevels QualityManager::InitLevel() {
  auto* settings = get_SettingManager<SettingManager>();
  return static_cast<QualityLevels>(settings ? settings->quality_level() : 2);
}

void QualityManager::Init() {
  set_level(InitLevel());
  // Calls the private setter directly: m_highFps is already false at first, so
  // SetHighFrameMode(false) would return without applying the level's normal rate.
  setHighFrameMode(false);
}

void QualityManager::set_level(QualityLevels v) {
  // Writing the level already in force runs no handlers and stores nothing.
  if (v == m_level) return;
  // The previous level is kept because OnQualityChangedActor compares both records to decide
  // whether materials must change.
  m_level_old = m_level;
  m_level = v;
  // Stored before the handlers run, so a failing handler cannot leave the level in force
  // but unsaved.
  if (auto* settings = get_SettingManager<SettingManager>()) settings->set_quality_level(static_cast<int32_t>(v));
  OnLevelChanged();
}

void QualityManager::OnLevelChanged() {
  // Every handler runs even when one fails; the first failure goes to the writer once all
  // have had their turn. Read afresh for each index: a handler may add or remove handlers.
  std::exception_ptr first;
  for (size_t i = 0; i < m_level_change_callbacks.size(); ++i) {
    // The copy holds its own reference, so the handler stays alive while it runs even if it
    // removes itself or the vector reallocates.
    Handler h = m_level_change_callbacks[i];
    if (!h) continue;
    try {
      h->Invoke();
    } catch (const std::exception& e) {
      Debug::LogError(Format("Quality level {0}: a change handler failed: {1}", static_cast<int32_t>(m_level),
                             ExceptionText(e)));
      if (!first) first = std::current_exception();
    }
  }
  // A caller of set_level can therefore receive an exception although the new level is already in
  // force and the other handlers have run.
  if (first) std::rethrow_exception(first);
}

// Null handlers are kept out here, which lets RemoveChangeCallback dereference every entry.
// Duplicates are accepted and run once per entry.
void QualityManager::AddChangeCallback(const Handler& h) {
  if (h) m_level_change_callbacks.push_back(h);
}

// Matches on the identity of the first invocation only and erases the first matching entry, so a
// handler added twice has to be removed twice.
void QualityManager::RemoveChangeCallback(const Handler& h) {
  if (!h || h->Count() == 0) return;
  const void* id = h->InvocationList()[0].identity;
  for (auto it = m_level_change_callbacks.begin(); it != m_level_change_callbacks.end(); ++it) {
    if ((*it)->Count() && (*it)->InvocationList()[0].identity == id) {
      m_level_change_callbacks.erase(it);
      return;
    }
  }
}

void QualityManager::SetResolutionWidth(uint16_t resolutionX) { _setResolution(resolutionX == 0 ? m_screen_w : resolutionX); }

// Passes the size straight on, without the cap or the saved preference that _setResolution adds.
void QualityManager::SetResolution(int32_t w, int32_t h) { Screen::SetResolution(w, h, true); }

// Caps the width at the screen's, saves the capped value and derives the height from the screen's
// proportions, rounded to nearest. On a 1920 x 1080 screen, 1000 gives 1000 * 0.5625 + 0.5 = 563,
// and 2500 is capped to 1920 and takes the full 1080.
void QualityManager::_setResolution(int32_t uiW) {
  const int32_t w = std::min(uiW, m_screen_w);
  PlayerPrefs::SetInt(SAVE_RESOLUTION, w);
  int32_t h;
  if (w == m_screen_w || m_screen_w == 0)
    h = m_screen_h;  // a screen reporting width 0 keeps its height rather than divide by it
  else
    h = static_cast<int32_t>(static_cast<double>(w) * (static_cast<double>(m_screen_h) / m_screen_w) + 0.5);
  SetResolution(w, h);
}

// Going through _setResolution also overwrites the saved width with the level's own. The effect
// budget is updated in this handler too.
void QualityManager::OnQualityChangedResolution() {
  const QualityInfo* info = InfoOf(m_level);
  if (!info) return;
  _setResolution(info->resolutionX == 0 ? m_screen_w : info->resolutionX);
  EffectManager::nMaxUseTotolEffect = info->nMaxUseEffect;
}

void QualityManager::OnQualityChangedAntiAliasing() {
  const QualityInfo* info = InfoOf(m_level);
  if (!info) return;
  QualitySettings::SetAntiAliasing(info->antiAliasing);
}

void QualityManager::SetHighFrameMode(bool highFps) {
  if (highFps != m_highFps) setHighFrameMode(highFps);
}

void QualityManager::setHighFrameMode(bool b) {
  // The mode is remembered even when the level has no record, so a later SetHighFrameMode with the
  // same value does nothing.
  m_highFps = b;
  const QualityInfo* info = InfoOf(m_level);
  if (!info) {
    // Scripts may write any level; the rate in force stays.
    const int32_t lv = static_cast<int32_t>(m_level);
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), lv) == m_reportedMissing.end()) {
      m_reportedMissing.push_back(lv);
      Debug::LogError(Format("Quality level {0} has no record in configs/qualityInfo.csv; the frame rate stays", lv));
    }
    return;
  }
  const int fps = b ? info->highFps : info->normalFps;
  if (fps != Time::targetFrameRate()) Time::SetTargetFrameRate(fps);
}

void QualityManager::OnQualityChangedActor() {
  const QualityInfo* now = InfoOf(m_level);
  if (!now) return;
  const QualityInfo* before = InfoOf(m_level_old);
  // Two levels that agree on actorUseHighMat need no material work. If the old level has no
  // record, the new one is applied regardless.
  if (before && before->actorUseHighMat == now->actorUseHighMat) return;
  if (!now->actorUseHighMat) {
    for (auto& [id, a] : ActorMgr::_dictActors) {
      // The local player keeps its high materials when the level drops; this loop lowers the other
      // living actors.
      if (!Alive(a) || a.Get() == ActorMgr::localPlayer.Get()) continue;
      if (Alive(a->model)) ApplyActorQuality(a->globalId(), a->model.Get());
      if (Alive(a->mountModel)) ApplyActorQuality(a->globalId(), a->mountModel.Get());
    }
    return;
  }
  std::vector<CustomActor*> raise;
  // Ids whose actor no longer exists are dropped here, and the list is then cleared because the
  // actors found are about to be raised.
  for (uint32_t id : m_low_actors)
    if (CustomActor* a = ActorMgr::GetActor(id)) raise.push_back(a);
  m_low_actors.clear();
  if (Alive(ActorMgr::localPlayer)) raise.push_back(ActorMgr::localPlayer.Get());
  for (CustomActor* a : raise) {
    if (Alive(a->model)) RaiseModel(a->model.Get());
    if (Alive(a->mountModel)) RaiseModel(a->mountModel.Get());
  }
}

// Finds the richest high shader the material has textures for: BRDF if it has the diffuse texture,
// else PBR if it has the specular one, else the plain shader. Each candidate is set before its
// texture is queried, since the low shader lacks those properties. A combine material holding only
// the specular texture thus ends on ShaderCharacterPBRCombine.
void QualityManager::RaiseModel(GameObject* obj) {
  auto* shaders = get_ShaderManager<ShaderManager>();
  auto find = [shaders](const std::string& n) { return shaders ? shaders->FindShader(n) : Shader::Find(n).Get(); };
  for (auto& r : obj->GetComponentsInChildren<Renderer>(true)) {
    Material* m = r->sharedMaterial();
    if (!m) continue;
    const std::string& name = ShaderName(m);
    // Decided before the first SetShader, because the later candidates must stay in the same plain
    // or combine family.
    const bool combine = name == CombineLow();
    // Materials on other shaders are left alone. This also covers one material shared by several
    // renderers: the later ones find it already raised.
    if (name != Low() && !combine) continue;
    m->SetShader(find(combine ? ShaderManager::ShaderCharacterBRDFCombine : ShaderManager::ShaderCharacterBRDF));
    if (m->GetTexture(CharBRDFDiffuseTexPropName)) continue;
    m->SetShader(find(combine ? ShaderManager::ShaderCharacterPBRCombine : ShaderManager::ShaderCharacterPBR));
    if (m->GetTexture("_SpecRefSmoothnessEmissive")) continue;
    m->SetShader(find(combine ? ShaderManager::ShaderCharacterCombine : ShaderManager::ShaderCharacter));
  }
}

void QualityManager::ApplyActorQuality(uint32_t actorId, GameObject* obj) {
  const QualityInfo* info = InfoOf(m_level);
  // Does nothing at levels that use high materials, so it can be called for a model without
  // checking the level first.
  if (!info || info->actorUseHighMat || !Alive(obj)) return;
  auto* shaders = get_ShaderManager<ShaderManager>();
  // Each low shader is looked up once per model.
  Shader* lows[2] = {nullptr, nullptr};
  // Kept apart from the pointers so that a lookup that returned null is remembered too and not
  // repeated.
  bool looked[2] = {false, false};
  auto low = [&](bool combine) {
    const int k = combine ? 1 : 0;
    if (!looked[k]) {
      const std::string& n = combine ? CombineLow() : Low();
      lows[k] = shaders ? shaders->FindShader(n) : Shader::Find(n).Get();
      looked[k] = true;
    }
    return lows[k];
  };
  bool switched = false;
  obj->ForEachComponentInChildren<Renderer>(false, [&](Renderer* r) {
    if (!r->enabled()) return;
    Material* m = r->sharedMaterial();
    if (!m) return;
    const std::string& name = ShaderName(m);
    // A material that is already low skips the switch but still gets the light values below.
    bool isLow = name == Low() || name == CombineLow();
    if (const Down row = DownRow(name); row != Down::None) {
      // Textures are read before the switch: the low shader has no such properties.
      switch (row) {
        case Down::None: break;
        case Down::Plain: m->SetShader(low(false)); break;
        case Down::Combine: m->SetShader(low(true)); break;
        case Down::BRDF: {
          Texture2D* diffuse = m->GetTexture(CharBRDFDiffuseTexPropName);
          m->SetShader(low(false));
          // The BRDF shader keeps its diffuse under its own property name, so the texture is
          // carried over to the low shader's main texture.
          m->SetMainTexture(diffuse);
          break;
        }
        case Down::BRDFCombine: {
          Texture2D* diffuse = m->GetTexture(CharBRDFDiffuseTexPropName);
          Texture2D* diffuse2 = m->GetTexture(CharBRDFDiffuse2TexPropName);
          m->SetShader(low(true));
          m->SetMainTexture(diffuse);
          m->SetTexture("_MainTex2", diffuse2);
          break;
        }
      }
      switched = true;
      // If the switch left the material without a shader, the light values are skipped.
      isLow = m->shader() != nullptr;  // found by its low name
    }
    if (isLow) {
      m->SetColor("_Light1Color", color1);
      m->SetFloat("_Intensity1", 1.0f);
      m->SetVector("_Light1Direction", direction1);
      m->SetColor("_Light2Color", color2);
      m->SetFloat("_Intensity2", 2.0f);
      m->SetVector("_Light2Direction", direction2);
    }
  });
  // An actor's model and mount arrive in separate calls with the same id, so the search keeps one
  // entry for both. Actors with nothing switched are not recorded.
  if (switched && std::find(m_low_actors.begin(), m_low_actors.end(), actorId) == m_low_actors.end())
    m_low_actors.push_back(actorId);
}

}  // namespace OvyraExtend
