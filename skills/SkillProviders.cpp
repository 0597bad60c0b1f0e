#include "skills/SkillProviders.h"

#include "app/framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

void SkillDataProvider::Load() {
  try {
    for (const auto& name : names_) {
      auto doc = DataManager::GetCSVLoader(name, false);
      if (!doc) {
        // "configs/skill/skill_level.csv" -> "load skill_level faliure"
        auto stem = name.substr(name.rfind('/') + 1);
        stem = stem.substr(0, stem.rfind('.'));
        throw OvyraEngine::Exception(Format("load {0} faliure", stem));
      }
      tables_[name] = doc;
    }
    OvyraEngine::Debug::Log("SkillDataProvider loaded");
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(Format("msg: {0}, traceback {1}", e.what(), "SkillDataProvider.Load"));
    throw;
  }
}

}  // namespace OvyraExtend
