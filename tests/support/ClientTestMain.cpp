// The test main of every suite that links the client: it composes the client as the start
// hook does, so hooks and services are those of the running program, and starts each test
// from the process state of a fresh client, so that no test sees what an earlier one left.
#include <gtest/gtest.h>

#include "app/Composition.h"
#include "engine/core/ProcessState.h"

namespace {
class ResetBeforeEachTest final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { OvyraEngine::ProcessState::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  OvyraExtend::ComposeClient();
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  return RUN_ALL_TESTS();
}
