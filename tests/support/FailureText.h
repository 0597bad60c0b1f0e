#pragma once
// The whole text of a failed bound call: its kind and message, then one trace line per
// bound function the failure left, innermost first.
//
//   EXPECT_EQ(Run("P:Ints(nil)"), OvyraTest::FailureText("Exception: arg 2 ...", {"Probe.Ints"}));
#include <initializer_list>
#include <string>
#include <string_view>

namespace OvyraTest {

inline std::string FailureText(std::string_view text, std::initializer_list<std::string_view> at) {
  std::string out(text);
  for (std::string_view f : at) out.append("\n  at ").append(f);
  return out;
}

}  // namespace OvyraTest
