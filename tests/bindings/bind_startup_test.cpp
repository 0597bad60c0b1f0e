// ci: threaded
// The client's registration lists bound by the script server on its worker, as start-up
// binds them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/core/Type.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace bind_startup_test {

using OvyraEngine::MakeRef;

// The client's own binding, as start-up runs it on its worker: every list in order, and
// the progress reaches 100 once the game's last entry has registered.
TEST(BindListStartUp, TheClientsListsBindCompletely) {
  OvyraTest::LogCapture log;
  auto svr = MakeRef<Korvalith::KorvalithSvr>(0);
  std::vector<int> ticks;
  bool done = false;
  std::string failure;
  svr->init([&](int p) { ticks.push_back(p); }, [&] { done = true; }, Korvalith::LSF_BASIC,
            [&](const std::string& t) { failure = t; });
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return done || !failure.empty(); }));
  svr->joinBind();
  EXPECT_TRUE(done) << failure;
  EXPECT_EQ(svr->progress(), 100);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.back(), 100);
  lua_State* L = svr->luaState->L();
  for (const char* name : {"ListInt", "NetworkManager", "LuaRichText", "ShadowUISceneCamera"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  svr->luaState->Dispose();
}

// Probes between the game's entries see the progress the worker left: 2 before the first
// entry, then bindProgressAfter(i, n) after entry i of all n collected entries, and 100
// only once the last, "ShadowUISceneCamera", has registered.
namespace {
Korvalith::KorvalithSvr* g_svr = nullptr;
std::vector<int> g_seen;
template <int K>
void Probe(lua_State*) {
  g_seen.push_back(g_svr->progress());
}
template <int... K>
std::vector<Korvalith::BindFunction> Probes(std::integer_sequence<int, K...>) {
  return {&Probe<K>...};
}
}  // namespace

TEST(BindListStartUp, ProgressRisesEntryByEntryAndReaches100AfterTheLast) {
  using Korvalith::BindLists;
  using Korvalith::KorvalithSvr;
  const std::string game = "Korvalith.BindCustom";
  const std::string engine = KorvalithSvr::kBindLists[0];
  const std::vector<Korvalith::BindFunction> real = BindLists::GetBindList(OvyraEngine::kGameModule, game);
  const std::vector<Korvalith::BindFunction> engineReal = BindLists::GetBindList(OvyraEngine::kGameModule, engine);
  ASSERT_EQ(real.size(), 64u);
  ASSERT_FALSE(engineReal.empty());
  const std::vector<Korvalith::BindFunction> probes = Probes(std::make_integer_sequence<int, 65>());
  // One probe ahead of everything: the progress is 2 before the first entry of all.
  BindLists::Register(OvyraEngine::kGameModule, engine, [&] {
    std::vector<Korvalith::BindFunction> list{&Probe<-1>};
    list.insert(list.end(), engineReal.begin(), engineReal.end());
    return list;
  });
  size_t before = 0;  // the entries ahead of the game's, the first probe included
  for (const char* name : KorvalithSvr::kBindLists)
    if (name != game) before += BindLists::GetBindList(OvyraEngine::kGameModule, name).size();
  BindLists::Register(OvyraEngine::kGameModule, game, [&] {
    std::vector<Korvalith::BindFunction> list;
    for (size_t i = 0; i < real.size(); ++i) {
      list.push_back(probes[i]);
      list.push_back(real[i]);
    }
    list.push_back(probes[64]);
    return list;
  });
  auto svr = MakeRef<KorvalithSvr>(0);
  g_svr = svr.Get();
  g_seen.clear();
  bool done = false;
  std::string failure;
  svr->init(nullptr, [&] { done = true; }, Korvalith::LSF_BASIC, [&](const std::string& t) { failure = t; });
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return done || !failure.empty(); }));
  svr->joinBind();
  BindLists::Register(OvyraEngine::kGameModule, game, &OvyraExtend::BindCustom::GetBindList);
  BindLists::Register(OvyraEngine::kGameModule, engine, &Korvalith::BindOvyra::GetBindList);
  g_svr = nullptr;
  EXPECT_TRUE(done) << failure;
  const size_t n = before + 2 * real.size() + 1;
  ASSERT_EQ(g_seen.size(), 66u);
  EXPECT_EQ(g_seen[0], 2) << "before the first entry";
  for (size_t k = 1; k < g_seen.size(); ++k) {
    const size_t at = before + 2 * (k - 1);  // the game probe's own place in the whole list
    EXPECT_EQ(g_seen[k], KorvalithSvr::bindProgressAfter(at - 1, n)) << "probe " << k - 1;
  }
  EXPECT_LT(g_seen.back(), 100) << "100 only once every entry is done";
  EXPECT_EQ(svr->progress(), 100);
  // The main thread, having read 100, sees every game table the worker made.
  lua_State* L = svr->luaState->L();
  for (const char* name : {"ListInt", "Export2Lua", "ActorShowImageUtil", "CommonModelType", "MapComponent",
                           "UISceneModel", "ListString", "ShadowUISceneCamera"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  svr->luaState->Dispose();
}

// The progress after entry i of n is int(i / n × 98) + 2 with the quotient in single
// precision: where a double quotient would round up across a whole step, it does not.
TEST(BindListStartUp, ProgressAfterAnEntryTakesTheSinglePrecisionQuotient) {
  struct Row {
    size_t i, n;
    int want;
  };
  const Row rows[] = {
      {0, 94, 2}, {1, 94, 3}, {47, 94, 51}, {93, 94, 98},  // the client's lists: the last entry gives 98
      {9, 14, 64}, {13, 14, 92}, {11, 49, 23},             // a double quotient would give 65, 93 and 24
  };
  for (const Row& r : rows)
    EXPECT_EQ(Korvalith::KorvalithSvr::bindProgressAfter(r.i, r.n), r.want) << r.i << " of " << r.n;
}

// Reading 100 is enough: the main thread then sees every table the worker made, before it
// joins the worker (under the thread sanitizer, a progress written without ordering shows).
TEST(BindListStartUp, TheMainThreadSeesTheFinishedStateOnceItReads100) {
  auto svr = MakeRef<Korvalith::KorvalithSvr>(0);
  bool done = false;
  std::string failure;
  svr->init(nullptr, [&] { done = true; }, Korvalith::LSF_BASIC, [&](const std::string& t) { failure = t; });
  ASSERT_TRUE(OvyraTest::WaitUntil([&] { return svr->progress() == 100 || svr->bindFailed(); }));
  ASSERT_EQ(svr->progress(), 100) << svr->bindError();
  lua_State* L = svr->luaState->L();
  for (const char* name : {"Export2Lua", "ListString", "ShadowUISceneCamera"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_getglobal(L, "OvyraEngine");
  ASSERT_TRUE(lua_istable(L, -1));
  lua_getfield(L, -1, "Time");
  EXPECT_TRUE(lua_istable(L, -1));
  lua_pop(L, 2);
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return done || !failure.empty(); }));
  svr->joinBind();
  EXPECT_TRUE(done) << failure;
  svr->luaState->Dispose();
}

}  // namespace bind_startup_test
