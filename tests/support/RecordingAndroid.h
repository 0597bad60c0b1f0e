#pragma once
// The Android side as a test sees it: each watched member records its calls as texts
// (DescribeAndroidCall) and answers a fixed value. Calls may come from any thread.
//
//   OvyraTest::RecordingAndroid android;
//   android.Watch("com.x.Tools", "Vibrate");  ...;  EXPECT_EQ(android.Calls(), ...);
#include <mutex>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "tests/support/AndroidCalls.h"

namespace OvyraTest {

class RecordingAndroid {
 public:
  // Records every call of the member on the class and answers `value`.
  void Watch(const std::string& cls, const std::string& member, OvyraEngine::AndroidValue value = {}) {
    OvyraEngine::AndroidBridge::Answer(
        cls, member, [this, member, value](OvyraEngine::AndroidJavaObject&, const OvyraEngine::AndroidArgs& args) {
          std::lock_guard<std::mutex> g(lock_);
          calls_.push_back(DescribeAndroidCall(member, args));
          return value;
        });
  }
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> g(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    calls_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
};

}  // namespace OvyraTest
