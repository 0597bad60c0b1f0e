// ci: threaded
// The shared statics' owner-thread check: the script state's own thread passes, another
// thread does not while the state is open, and with no open state every thread passes.
#include <gtest/gtest.h>

#include <thread>

#include "framework/OwnerThread.h"
#include "script_bridge/KorvalithState.h"

namespace owner_thread_test {

using Korvalith::KorvalithState;
using OvyraEngine::MakeRef;
using OvyraEngine::Ref;
using OvyraExtend::OnScriptOwnerThread;
using OvyraExtend::Util;

bool OnOtherThread() {
  bool seen = true;
  std::thread t([&] { seen = OnScriptOwnerThread(); });
  t.join();
  return seen;
}

TEST(OwnerThread, OnlyTheScriptStatesThreadWritesTheSharedStatics) {
  const auto saved = Util::scriptState;
  Ref<KorvalithState> state = MakeRef<KorvalithState>(0);
  Util::scriptState = [&] { return state.Get(); };
  EXPECT_TRUE(OnScriptOwnerThread());
  EXPECT_FALSE(OnOtherThread());
  state->Dispose();
  EXPECT_TRUE(OnOtherThread()) << "a closed state owns nothing";
  Util::scriptState = nullptr;
  EXPECT_TRUE(OnOtherThread());
  Util::scriptState = saved;
}

}  // namespace owner_thread_test
