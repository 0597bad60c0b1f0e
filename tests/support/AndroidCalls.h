#pragma once
// A call as the Android side saw it, as one text: the member, then each argument (texts
// quoted, objects by class in angle brackets, null as null).
#include <string>
#include <variant>

#include "engine/android/AndroidJava.h"

namespace OvyraTest {

inline std::string DescribeAndroidCall(const std::string& member, const OvyraEngine::AndroidArgs& args) {
  std::string s = member;
  for (const auto& a : args) {
    s += " ";
    if (auto* t = std::get_if<std::string>(&a)) s += "'" + *t + "'";
    else if (auto* i = std::get_if<int32_t>(&a)) s += std::to_string(*i);
    else if (auto* o = std::get_if<OvyraEngine::Ref<OvyraEngine::AndroidJavaObject>>(&a))
      s += *o ? "<" + (*o)->className() + ">" : "<null>";
    else if (std::holds_alternative<std::monostate>(a)) s += "null";
    else s += "?";
  }
  return s;
}

}  // namespace OvyraTest
