// The trustee badge switched from a script: it trades places with the auto-fight badge, the
// battle module hears once per badge removed, and nothing happens without a local player.
#include "bindings/GameBindings.h"
#include "tests/control/auto_fixture.h"

namespace {

using namespace auto_fixture;

class TrusteeScript : public BadgePlay {
 protected:
  void SetUp() override {
    BadgePlay::SetUp();
    // The bindings are registered after the base SetUp, which prepares what they are registered
    // on.
    OvyraExtend::RegisterExport2Lua(L);
  }
};

TEST_F(TrusteeScript, TheTrusteeBadgeTradesPlacesWithTheAutoFightBadge) {
  Run("Export2Lua.SetAutoFight(true, nil)");
  ASSERT_TRUE(local->autoFightEffect);
  // Reading the record also empties it, so this drops what switching auto-fight on left there and
  // the checks below see only the trustee switch.
  Calls();

  Run("Export2Lua.SetPlayerTrusteeState(true)");
  ASSERT_TRUE(local->trusteeEffect);
  EXPECT_EQ(local->trusteeEffect->GetId(), 643);
  EXPECT_FALSE(local->autoFightEffect) << "the trustee badge takes the auto-fight badge's place";
  Run("Export2Lua.SetPlayerTrusteeState(true)");
  EXPECT_EQ(local->trusteeEffect->GetId(), 643) << "one badge however often it is asked";
  EXPECT_EQ(Calls(), "");

  // Switching off removes the trustee badge and, because auto-fight was never switched off, has to
  // bring its badge back.
  Run("Export2Lua.SetPlayerTrusteeState(false)");
  EXPECT_FALSE(local->trusteeEffect);
  ASSERT_TRUE(local->autoFightEffect) << "auto-fight is still on";
  EXPECT_EQ(local->autoFightEffect->GetId(), 611);
  EXPECT_EQ(Calls(), "CBattleModule.StopTrusteeExpState()");
  Run("Export2Lua.SetPlayerTrusteeState(false)");
  EXPECT_EQ(Calls(), "") << "no badge, nothing to stop";

  Run("Export2Lua.SetAutoFight(false, nil)");
  // No trustee badge is shown at this point, so this asks whether a needless switch-off wrongly
  // creates an auto-fight badge.
  Run("Export2Lua.SetPlayerTrusteeState(false)");
  EXPECT_FALSE(local->autoFightEffect) << "the auto-fight badge only while auto-fight is on";
}

TEST_F(TrusteeScript, WithoutALocalPlayerTheSwitchDoesNothing) {
  // The extra reference keeps the player alive while the global one is null, and the global is
  // restored before the checks so that teardown meets the usual state.
  Ref<LocalPlayer> keep = ActorMgr::localPlayer;
  ActorMgr::localPlayer = nullptr;
  Run("Export2Lua.SetPlayerTrusteeState(true)");
  ActorMgr::localPlayer = keep;
  EXPECT_FALSE(local->trusteeEffect);
  EXPECT_EQ(Calls(), "");
}

}  // namespace
