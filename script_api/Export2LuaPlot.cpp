// The scripts' plot calls.
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Engine.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "plot/PlotManager.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Looked up again for each call and null when there is no live manager, so the callers check it.
PlotManager* Plot() { return AppFacade::LiveManager<PlotManager>(ManagerName::Plot); }
}  // namespace

void Export2Lua::PlayPlot(int32_t id, Ref<Korvalith::LuaFunction> func) {
  const std::string idText = std::to_string(id);
  // Reported before any check, so a refused plot has a start mark but no completion mark.
  if (PlotManager::rig) PlotManager::rig(PlotManager::kRbiPlot, idText, PlotManager::kRbiStart, 0);
  PlotManager* plot = Plot();
  // Unlike the busy case below, func is not called here.
  if (!plot) {
    Debug::LogError("PlayPlot " + idText + ": there is no PlotManager");
    return;
  }
  // The plot player ignores a plot while another plays; the script still hears back, next
  // frame, so a wait on the callback ends.
  if (plot->IsPlaying()) {
    Debug::LogWarning("PlayPlot " + idText + " refused: a plot is playing; its callback runs next frame");
    if (func)
      Engine::Post([idText, func] {
        try {
          func->call();
        } catch (const std::exception& e) {
          Debug::LogError("PlayPlot " + idText + " finish: " + ExceptionText(e));
        }
      });
    return;
  }
  plot->PlayPlot(id, [idText, func] {
    // The completion mark comes first, so it is recorded even when there is no function or the
    // function throws.
    if (PlotManager::rig) PlotManager::rig(PlotManager::kRbiPlot, idText, PlotManager::kRbiCompelete, 0);
    if (!func) return;
    try {
      func->call();
    } catch (const std::exception& e) {
      Debug::LogError("PlayPlot " + idText + " finish: " + ExceptionText(e));
    }
  });
}

void Export2Lua::StopPlot() {
  if (PlotManager* plot = Plot()) plot->Stop();
}

void Export2Lua::SetPlotEffect(GameObject* go) {
  PlotManager* plot = Plot();
  // An effect set while no plot is playing is dropped, not kept for the next one.
  if (plot && plot->IsPlaying()) plot->SetEffect(go);
}

}  // namespace OvyraExtend
