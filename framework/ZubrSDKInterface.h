#pragma once
// The publisher SDK seen from the game: one process-wide edition, its thirteen operations
// and its seven result events. The editions themselves are in framework/SdkEditions.h.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/AppRecords.h"
#include "framework/SdkRecords.h"

namespace OvyraExtend {

// A multicast event whose handlers stay subscribed. A handler may carry an owner tag so
// that one owner (the scripts) can take back its own handlers without touching others'.
template <class... Args>
class SdkEvent {
 public:
  void Add(std::function<void(Args...)> h, int owner = 0) { handlers_.push_back({std::move(h), owner}); }
  void Raise(Args... args) const {
    auto copy = handlers_;  // a handler may subscribe more
    for (auto& h : copy) h.fn(args...);
  }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }
  void RemoveOwned(int owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
  }

 private:
  struct Entry {
    std::function<void(Args...)> fn;
    int owner;
  };
  std::vector<Entry> handlers_;
};

class ZubrSDKInterface {
 public:
  virtual ~ZubrSDKInterface() = default;

  // The current edition; the mainland Android edition is made on the first read. Making it
  // fails without an Android activity; then nothing is stored and the next read tries again.
  static ZubrSDKInterface* Instance();
  // Chooses the edition: only before the first read, a later assignment is ignored.
  static void AssignInstance(std::unique_ptr<ZubrSDKInterface> edition);
  // Tests only: replaces the edition outright (null forgets it).
  static void SetInstance(std::unique_ptr<ZubrSDKInterface> edition);

  virtual void Init() {}
  virtual void Login() {}
  virtual void Logout() {}
  virtual void SubmitExtraData(ExtraGameData& data) { (void)data; }
  // True when the edition took over the exit.
  virtual bool SDKExit() { return false; }
  virtual void Pay(PayParams& data) { (void)data; }
  virtual bool IsSupportExit() { return false; }
  virtual bool HasUserCenter() { return false; }
  virtual void ShowUserCenter() {}
  virtual std::string GetSpId() { return {}; }
  // Empty when the package has no such parameter; this base answers from the build settings.
  virtual std::string GetGameCustomParam(const std::string& key);
  virtual void RequestPermission(int requestCode, const std::string& permissions) {
    (void)requestCode;
    (void)permissions;
  }
  virtual void setNotchScreen() {}

  static inline SdkEvent<> OnInitSuc;
  static inline SdkEvent<const LoginResult&> OnLoginSuc;
  static inline SdkEvent<const LoginResult&> OnSwitchSuc;
  static inline SdkEvent<> OnLogout;
  static inline SdkEvent<> OnPaySuc;
  static inline SdkEvent<int> OnRequestPermissionSuc;
  static inline SdkEvent<int> OnGetNotchScreenSuc;

  // Routes a login result: a switch to OnSwitchSuc, else OnLoginSuc. A result that arrives
  // before any login handler exists is kept (the latest one) and routed once, when the
  // first login handler is added through AddLoginSucHandler.
  static void RouteLoginResult(const LoginResult& result);
  static void AddLoginSucHandler(std::function<void(const LoginResult&)> h, int owner = 0);
  static const std::optional<LoginResult>& PendingLogin();

  // Handler owner tag of the scripts' registrations, cleared when the scripts reload.
  static constexpr int ScriptOwner = 1;
  static void RemoveScriptHandlers();
};

}  // namespace OvyraExtend
