#pragma once
// The device quality level: applies each level's render size, anti-aliasing, frame rate,
// effect budget and character materials, and runs the change handlers others register.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/ActorTypes.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Manager.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/core/Delegate.h"

namespace OvyraExtend {

// A parameterless change handler; its identity is the object and operation it was made from.
OVYRA_DELEGATE(QualityChangedHandler, void())

class QualityManager : public Manager {
  OVYRA_TYPE(QualityManager)
 public:
  static inline const std::string SAVE_RESOLUTION = "SAVE_RESOLUTION";
  static inline const std::string CharBRDFDiffuseTexPropName = "sam_diffuse";
  static inline const std::string CharBRDFDiffuse2TexPropName = "sam_diffuse2";

  using Handler = OvyraEngine::Ref<QualityChangedHandler>;
  // A handler whose identity is (object, operation): made twice from the same pair, the
  // second removes the first.
  static Handler MakeHandler(const void* object, const char* operation, std::function<void()> fn);

  QualityLevels level() const { return m_level; }
  void set_level(QualityLevels v);
  QualityLevels Oldlevel() const { return m_level_old; }
  void Setup();
  // Takes the stored level (Medium without settings) and the normal frame rate.
  void Init();
  QualityLevels InitLevel();
  void AddChangeCallback(const Handler& h);
  void RemoveChangeCallback(const Handler& h);
  size_t ChangeCallbackCount() const { return m_level_change_callbacks.size(); }

  void SetResolutionWidth(uint16_t resolutionX);
  void SetResolution(int32_t w, int32_t h);
  void SetHighFrameMode(bool highFps);
  void ApplyActorQuality(uint32_t actorId, OvyraEngine::GameObject* obj);

  void OnQualityChangedResolution();
  void OnQualityChangedAntiAliasing();
  void OnQualityChangedActor();

  bool hasSetup = false;
  OvyraEngine::Color color1, color2;
  OvyraEngine::Vector4 direction1, direction2;
  const std::vector<uint32_t>& lowActors() const { return m_low_actors; }
  bool highFps() const { return m_highFps; }
  int32_t screenWidth() const { return m_screen_w; }
  int32_t screenHeight() const { return m_screen_h; }

  // The record of a level from "configs/qualityInfo.csv"; null without one.
  static const QualityInfo* InfoOf(QualityLevels level);

  // Public as well: scripts run the start step again.
  void Start() override;


 private:
  void OnLevelChanged();
  void _setResolution(int32_t uiW);
  void setHighFrameMode(bool b);
  // Raises the materials under obj back to their high shaders.
  void RaiseModel(OvyraEngine::GameObject* obj);

  QualityLevels m_level = QualityLevels::None;
  QualityLevels m_level_old = QualityLevels::None;
  std::vector<Handler> m_level_change_callbacks;
  std::vector<uint32_t> m_low_actors;
  int32_t m_screen_w = 1920;
  int32_t m_screen_h = 1080;
  bool m_highFps = false;
  // Levels already reported as lacking a record, so each is logged once.
  std::vector<int32_t> m_reportedMissing;
};

}  // namespace OvyraExtend
