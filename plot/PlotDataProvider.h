#pragma once
// The event-type table: for each event type, its parameters' names and type letters.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/TableProvider.h"

namespace OvyraExtend {

struct PlotEventDef {
  int32_t nId = 0;
  std::string sParamNames;  // ';'-separated
  std::vector<std::string> sParam;
  std::string sParamTypes;  // ';'-separated letters: I/i, F/f, s, b
  std::vector<std::string> sParamType;
  // Set by Build when no name repeats: an event's read then needs no search for earlier keys.
  bool bDistinctParams = false;
  // Set by Build: per parameter its type letter, or '\0' where the piece is not one letter.
  std::string sParamLetters;
  // The letter of parameter j, from the kept letters once Build has run.
  char Letter(size_t j) const {
    if (sParamLetters.size() == sParam.size()) return sParamLetters[j];
    return j < sParamType.size() && sParamType[j].size() == 1 ? sParamType[j][0] : '\0';
  }
};

class PlotDataProvider : public TableProvider {
 public:
  PlotDataProvider() : TableProvider({"configs/plot/plotEventTyprInfo.csv"}) {}
  // A repeated nId throws.
  void Load() override;
  void Build() override;
  // Reads the rows of an already parsed table (Load's second half).
  void LoadRows(CSVDocument& doc);
  const PlotEventDef* GetPlotEventDef(int32_t id) const;

  std::map<int32_t, PlotEventDef> dicPlotEventDef;
};

}  // namespace OvyraExtend
