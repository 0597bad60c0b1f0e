// The gate simulator's log lines for the client's raw placements and move requests.
#include <gtest/gtest.h>

#include <vector>

#include "tools/gatesim/GateSim.h"

namespace {

TEST(GateSimPositions, PlacementsAndMoveRequestsAreDescribed) {
  struct Case {
    std::vector<uint8_t> payload;
    const char* line;
  };
  const Case cases[] = {
      {{6, 0xFA, 0xFF, 0xFF, 0xFF, 12, 0, 0, 0, 0x2C, 0x01, 0, 0}, "raw 6 move request: id 4294967290 x 12 z 300 -> scene (12.0, 300.0)"},
      {{5, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 99}, "raw 5 placed: id 7 x 1 z 2 -> scene (1.0, 2.0)"},
      {{6, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0}, ""},  // one byte short
      {{7, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GateSimulator::GateCodec::DescribeActorPosition(c.payload), c.line);
  }
}

}  // namespace
