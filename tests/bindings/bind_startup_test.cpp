// ci: threaded
// The client's registration lists bound by the script server on its worker, as start-up
// binds them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppBindings.h"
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
  const std::vector<Korvalith::BindFunction> real = BindLists::GetBindList(OvyraEngine::kGameModule, game);
  ASSERT_EQ(real.size(), 64u);
  const std::vector<Korvalith::BindFunction> probes = Probes(std::make_integer_sequence<int, 65>());
  size_t before = 0;  // the engine's entries ahead of the game's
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
  g_svr = nullptr;
  EXPECT_TRUE(done) << failure;
  const size_t n = before + 2 * real.size() + 1;
  ASSERT_EQ(g_seen.size(), 65u);
  for (size_t k = 0; k < g_seen.size(); ++k) {
    const size_t at = before + 2 * k;  // the probe's own place in the whole list
    const int want = at == 0 ? 2 : KorvalithSvr::bindProgressAfter(at - 1, n);
    EXPECT_EQ(g_seen[k], want) << "probe " << k;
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

}  // namespace bind_startup_test
