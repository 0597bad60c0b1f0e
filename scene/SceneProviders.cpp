/*
 * Fills the title records, keyed by title id, from one CSV table and drops the parsed table once
 * its rows are copied.
 */
#include "scene/SceneProviders.h"

#include <climits>
#include <sstream>

#include "actors/TableRows.h"
#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

const CSVFieldTable<TitleData>& TitleData::CSVFields() {
  static const CSVFieldTable<TitleData> t = {{"nId", &TitleData::nId}, {"nEffectId", &TitleData::nEffectId}};
  return t;
}

void TitleDataProvider::Load() {
  // Cleared before loading, so a failed load leaves no titles instead of stale ones; the failure
  // is logged and does not reach the caller.
  titleInfos.Clear();
  // Not kept parsed: the records are all the title effects need.
  Ref<CSVDocument> doc;
  try {
    doc = LoadTable(kTable);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(e.what());
    return;
  }
  ReadTableRows<TitleData>(doc, kTable, [&](TitleData d) {
    const uint32_t id = d.nId;
    titleInfos.Set(id, d);
  });
  tables_.erase(kTable);
}

}  // namespace OvyraExtend
