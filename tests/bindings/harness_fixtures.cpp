// The fixtures every case table may name.
#include "tests/bindings/CaseFixtures.h"

// A local player (ClientScriptState::kLocalPlayerId) that the local-player members reach.
OVYRA_CASE_FIXTURE("localPlayer") { s.LocalPlayer(); }

// The samples served on 127.0.0.1; scripts find the address in the global HttpOrigin
// ("http://127.0.0.1:port", no trailing slash).
OVYRA_CASE_FIXTURE("http") {
  if (!s.http.Start()) throw std::runtime_error("the sample server could not bind 127.0.0.1");
  const std::string origin = s.http.Origin();
  lua_pushlstring(s.L, origin.data(), origin.size());
  lua_setglobal(s.L, "HttpOrigin");
}
