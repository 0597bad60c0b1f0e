// The test main of every suite that links the client: it composes the client as the start
// hook does, so hooks and services are those of the running program.
#include <gtest/gtest.h>

#include "app/Composition.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  OvyraExtend::ComposeClient();
  return RUN_ALL_TESTS();
}
