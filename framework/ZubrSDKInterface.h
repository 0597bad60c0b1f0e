#pragma once
// The publisher SDK seen from the game. This build carries no SDK: the default edition
// answers custom parameters from the build settings and reports nothing else.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OvyraExtend {

// A multicast event whose handlers stay subscribed.
template <class... Args>
class SdkEvent {
 public:
  void Add(std::function<void(Args...)> h) { handlers_.push_back(std::move(h)); }
  void Raise(Args... args) const {
    auto copy = handlers_;  // a handler may subscribe more
    for (auto& h : copy) h(args...);
  }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

class ZubrSDKInterface {
 public:
  virtual ~ZubrSDKInterface() = default;
  // The current edition; an Android edition is made when none was chosen.
  static ZubrSDKInterface* Instance();
  static void SetInstance(std::unique_ptr<ZubrSDKInterface> edition);

  virtual void Init() {}
  // Empty when the SDK configuration has no such parameter.
  virtual std::string GetGameCustomParam(const std::string& key);
  virtual std::string GetSpId() { return {}; }
  // True when the edition showed an exit dialog.
  virtual bool SDKExit() { return false; }

  static inline SdkEvent<> OnInitSuc;
  static inline SdkEvent<int> OnGetNotchScreenSuc;
};

// The Android edition without an SDK behind it.
class ZubrSDKAndroid : public ZubrSDKInterface {};

}  // namespace OvyraExtend
