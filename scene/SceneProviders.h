#pragma once
// Table providers of scenes (scene/SceneDataProvider.h), effects, plots and titles.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

// A row of the title table: the UI effect a title shows over a player's head.
struct TitleData {
  uint32_t nId = 0;
  uint32_t nEffectId = 0;
  static const CSVFieldTable<TitleData>& CSVFields();
};

class TitleDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/title/titleConfig.csv";
  TitleDataProvider() : TableProvider({kTable}) {}
  // A later row with the same id replaces an earlier one.
  void Load() override;
  void Build() override {}
  const TitleData* GetTitleInfo(uint32_t nId) const { return titleInfos.Get(nId); }
  DictionaryContainer<TitleData> titleInfos;
};

}  // namespace OvyraExtend
