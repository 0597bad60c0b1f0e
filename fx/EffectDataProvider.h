#pragma once
// The effect tables: world and UI effects by id, and the effects actors show for their
// actions, grouped by actor and action name.
#include <cstdint>
#include <map>
#include <string>

#include "framework/IBaseProvider.h"
#include "interop/CSVDocument.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

struct CommonEffectData {
  uint16_t Id = 0;
  std::string AssetBundleName;
  std::string AssetName;
  bool uiEffect = false;
  std::string AssetName_H;
  std::string AssetName_M;
  std::string AssetName_L;
  bool AttachPositon = false;
  bool AttachRotation = false;
  std::string AttachBone;
  static const CSVFieldTable<CommonEffectData>& CSVFields();
  // The variant names, always derived from AssetName.
  void BuildVariantNames();
  // A bundle whose text before the first '/' is "PropsUI" holds UI effects.
  static bool IsUIBundle(const std::string& bundle);
};

struct SkillEffectData : CommonEffectData {};

class EffectDataProvider : public IBaseProvider {
 public:
  static constexpr const char* kEffectTable = "configs/effect/effect.csv";
  static constexpr const char* kSkillEffectTable = "configs/skill/skill_effect.csv";

  void Load() override;
  void Build() override {}
  const CommonEffectData* GetEffectInfo(uint32_t effect_id) const;
  // The actor's effects by action name; a new empty map (not stored) for an actor without any.
  std::map<std::string, SkillEffectData> GetSkillEffects(uint32_t actorId) const;
  const SkillEffectData* GetSkillEffectData(uint32_t actorId, const std::string& actionName) const;

  DictionaryContainer<CommonEffectData> m_effects;
  std::map<uint16_t, std::map<std::string, SkillEffectData>> m_skill_effects;

 private:
  void loadEffects();
  void loadSkillEffecs();
};

}  // namespace OvyraExtend
