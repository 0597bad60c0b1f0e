/*
 * Loads the table of plot event types and prepares it for reading events. Load fills
 * dicPlotEventDef with the raw text columns, and Build then splits them into names and type
 * letters, so Build must run after the rows are in. Lookups by id go through GetPlotEventDef,
 * which answers null for an unknown id.
 */
#include "plot/PlotDataProvider.h"

#include "framework/GlobalDataProvider.h"
#include "engine/core/Exception.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
struct PlotEventRow {
  int32_t nId = 0;
  std::string sParamNames;
  std::string sParamTypes;
  static const CSVFieldTable<PlotEventRow>& CSVFields() {
    static const CSVFieldTable<PlotEventRow> f{{"nId", &PlotEventRow::nId},
                                               {"sParamNames", &PlotEventRow::sParamNames},
                                               {"sParamTypes", &PlotEventRow::sParamTypes}};
    return f;
  }
};

// Every piece kept, empty ones too: "" gives one empty piece, "a;" two.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    size_t j = s.find(';', i);
    if (j == std::string::npos) {
      out.push_back(s.substr(i));
      return out;
    }
    out.push_back(s.substr(i, j - i));
    i = j + 1;
  }
}
}  // namespace

void PlotDataProvider::Load() {
  TableProvider::Load();
  Ref<CSVDocument> doc = GetTable("configs/plot/plotEventTyprInfo.csv");
  if (!doc) throw InvalidOperationException("load configs/plot/plotEventTyprInfo.csv failure");
  LoadRows(*doc);
}

void PlotDataProvider::LoadRows(CSVDocument& doc) {
  Ref<CSVDocument> ref(&doc);
  for (auto& row : ReadCSVRows<PlotEventRow>(ref)) {
    PlotEventDef def;
    def.nId = row.nId;
    def.sParamNames = std::move(row.sParamNames);
    def.sParamTypes = std::move(row.sParamTypes);
    // The row met first is already stored when a repeated id throws.
    if (!dicPlotEventDef.emplace(def.nId, std::move(def)).second)
      throw ArgumentException("An item with the same key has already been added. Key: " + std::to_string(row.nId));
  }
}

void PlotDataProvider::Build() {
  for (auto& [id, def] : dicPlotEventDef) {
    def.sParam = Split(def.sParamNames);
    def.sParamType = Split(def.sParamTypes);
    // Letter answers from sParamLetters whenever its size matches the names, so old letters must
    // go before it is asked again. The new ones are gathered in a local string for the same
    // reason.
    def.sParamLetters.clear();
    std::string letters(def.sParam.size(), '\0');
    for (size_t i = 0; i < letters.size(); ++i) letters[i] = def.Letter(i);
    def.sParamLetters = std::move(letters);
    // Compares each name with those before it: "a;b;a" ends as false, "a;b" stays true.
    def.bDistinctParams = true;
    for (size_t i = 0; i < def.sParam.size() && def.bDistinctParams; ++i)
      for (size_t j = 0; j < i; ++j)
        if (def.sParam[i] == def.sParam[j]) def.bDistinctParams = false;
  }
}

const PlotEventDef* PlotDataProvider::GetPlotEventDef(int32_t id) const {
  auto it = dicPlotEventDef.find(id);
  return it == dicPlotEventDef.end() ? nullptr : &it->second;
}

}  // namespace OvyraExtend
