#pragma once
// The C++ fixtures a case table names in its `fixtures` list. Each is a function of the
// file's client state, registered by name from any file linked into the bindings tests
// (tests/bindings/*_fixtures.cpp):
//
//   OVYRA_CASE_FIXTURE("localPlayer") { s.LocalPlayer(); }
//
// `s` is the CaseState: s.L (the script state), s.client (facade and managers),
// s.LocalPlayer(), s.http (a LocalHttpServer on 127.0.0.1 serving samples/), s.tmp (a
// TempDir), s.android (the recording Android bridge), s.log (the log since the state began).
// A fixture that cannot set up throws; the file's cases then fail with its text.
#include <map>
#include <string>

#include "tests/support/ClientScriptState.h"

namespace OvyraTest {

using CaseState = ClientScriptState;
using CaseFixture = void (*)(CaseState&);

inline std::map<std::string, CaseFixture>& CaseFixtures() {
  static std::map<std::string, CaseFixture> fixtures;
  return fixtures;
}
// Two fixtures of one name are a mistake that would silently pick one: the second throws
// at start-up.
inline bool RegisterCaseFixture(const char* name, CaseFixture f) {
  if (!CaseFixtures().emplace(name, f).second) throw std::logic_error(std::string("case fixture twice: ") + name);
  return true;
}

}  // namespace OvyraTest

#define OVYRA_CASE_FIXTURE_CAT2(a, b) a##b
#define OVYRA_CASE_FIXTURE_CAT(a, b) OVYRA_CASE_FIXTURE_CAT2(a, b)
#define OVYRA_CASE_FIXTURE_AT(name, fn)                                                             \
  static void fn(::OvyraTest::CaseState& s);                                                         \
  [[maybe_unused]] static const bool OVYRA_CASE_FIXTURE_CAT(fn, Registered) =                        \
      ::OvyraTest::RegisterCaseFixture(name, &fn);                                                   \
  static void fn([[maybe_unused]] ::OvyraTest::CaseState& s)
#define OVYRA_CASE_FIXTURE(name) OVYRA_CASE_FIXTURE_AT(name, OVYRA_CASE_FIXTURE_CAT(OvyraCaseFixture, __COUNTER__))
