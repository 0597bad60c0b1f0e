/*
 * Parses CSV text into a plot data provider and loads plot scripts against one sample table shared
 * by the whole process. Script text passes as a byte view, with the table alongside.
 */
#pragma once
// The sample event-type table, loaded straight from samples/ for plot tests.
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "plot/PlotDataProvider.h"
#include "plot/PlotScript.h"
#include "interop/CSVDocument.h"
#include "tests/support/SourceTree.h"

namespace plot_test {

inline bool LoadTypesFrom(OvyraExtend::PlotDataProvider& p, const std::string& csv) {
  auto doc = OvyraEngine::MakeRef<OvyraExtend::CSVDocument>();
  if (!doc->LoadFromString(csv, true)) return false;
  // Rows go in first, and Build then runs over them.
  p.LoadRows(*doc);
  p.Build();
  return true;
}

inline std::string SampleText(const std::string& rel) {
  std::ifstream f(OvyraTest::SamplesDir() / rel, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline const OvyraExtend::PlotDataProvider& SampleTypes() {
  // Built on the first call and kept until exit, so later callers get the same table without
  // reading the file again.
  static OvyraExtend::PlotDataProvider p = [] {
    OvyraExtend::PlotDataProvider t;
    LoadTypesFrom(t, SampleText("configs/plot/plotEventTyprInfo.csv"));
    return t;
  }();
  return p;
}

inline OvyraEngine::Ref<OvyraExtend::PlotScript> LoadText(const std::string& text) {
  return OvyraExtend::PlotScript::Load(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &SampleTypes());
}

}  // namespace plot_test
