// The scripts' plot calls: start and finish reports, the finish function, stop, effect.
#include <gtest/gtest.h>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaVar.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace plot_fixture;

class PlotExport : public PlotFixture {
 public:
  void SetUp() override {
    PlotFixture::SetUp();
    registered = AppFacade::Instance()->AddManager<PlotManager>(ManagerName::Plot);
    registered->SetEventTable(&table);
    Frame();
  }
  void TearDown() override {
    AppFacade::Shutdown();
    PlotFixture::TearDown();
  }
  Ref<PlotManager> registered;
};

Ref<Korvalith::LuaFunction> Global(Korvalith::KorvalithState* st, const char* name) {
  return st->getFunction(name);
}

TEST_F(PlotExport, PlayReportsStartAndFinishAndCallsTheFunction) {
  Lua("done = 0 function OnDone() done = done + 1 end function Broken() error('finish broke') end");
  Write(3, Plot({Ev("End", 0.1f)}));
  Export2Lua::PlayPlot(3, Global(host.Get(), "OnDone"));
  ASSERT_TRUE(registered->IsPlaying());
  for (int i = 0; i < 4 && registered->IsPlaying(); ++i) Frame();
  EXPECT_FALSE(registered->IsPlaying());
  ASSERT_EQ(rigs.size(), 3u);
  EXPECT_EQ(rigs[0], "3 3 1 0");
  EXPECT_EQ(rigs[1].substr(0, 6), "3 3 0 ");  // Ready with the load time
  EXPECT_EQ(rigs[2], "3 3 0 0");
  Lua("return done");
  EXPECT_EQ(lua_tointeger(host->L(), -1), 1);
  lua_settop(host->L(), 0);

  // A failing finish function is reported; the plot is over all the same.
  OvyraTest::LogCapture log;
  Export2Lua::PlayPlot(3, Global(host.Get(), "Broken"));
  Export2Lua::StopPlot();
  EXPECT_FALSE(registered->IsPlaying());
  EXPECT_TRUE(log.Contains("finish broke"));
}

TEST_F(PlotExport, EffectOnlyWhilePlaying) {
  Ref<GameObject> fx = GameObject::Create("fx");
  Export2Lua::SetPlotEffect(fx.Get());  // idle: nothing
  Write(3, Plot({Ev("End", 5)}));
  Export2Lua::PlayPlot(3, nullptr);
  Export2Lua::SetPlotEffect(fx.Get());
  EXPECT_EQ(registered->GetCameraLoader()->m_effect.Get(), fx.Get());
  Export2Lua::StopPlot();
  Export2Lua::StopPlot();
  EXPECT_FALSE(registered->IsPlaying());
}

// A plot asked for while another plays is refused with a log; its function still runs, on
// the next frame, so a script waiting on it goes on.
TEST_F(PlotExport, APlotDuringAPlotIsRefusedAndCallsBackNextFrame) {
  Lua("late = 0 function OnLate() late = late + 1 end");
  Write(3, Plot({Ev("End", 5)}));
  Write(4, Plot({Ev("End", 0.1f)}));
  Export2Lua::PlayPlot(3, nullptr);
  ASSERT_TRUE(registered->IsPlaying());
  OvyraTest::LogCapture log;
  Export2Lua::PlayPlot(4, Global(host.Get(), "OnLate"));
  EXPECT_TRUE(log.Contains("PlayPlot 4 refused"));
  auto late = [&] {
    Lua("return late");
    const auto n = lua_tointeger(host->L(), -1);
    lua_settop(host->L(), 0);
    return n;
  };
  EXPECT_EQ(late(), 0) << "not inside the call";
  Frame();
  EXPECT_EQ(late(), 1);
  Frame();
  EXPECT_EQ(late(), 1) << "once";
  EXPECT_TRUE(registered->IsPlaying()) << "the first plot plays on";
  Export2Lua::StopPlot();
}

}  // namespace
