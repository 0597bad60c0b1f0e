#pragma once
// The bootstrap component: its start hook composes the client and logs the device lines;
// the first start also brings up the platform services and starts the facade (at once
// without a publisher SDK, else when the SDK reports it is ready).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Callables.h"
#include "engine/Component.h"
#include "engine/web/WebForm.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraExtend {

class Main final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(Main)
 public:
  static inline bool started = false;
  static inline OvyraEngine::Ref<Main> main;
  static inline std::string rigStr;
  static inline OvyraEngine::Ref<OvyraEngine::Object> msgQuit;
  static inline float nUpdateTime = 0;

  std::map<std::string, uint8_t> md5Error;
  bool bFirstActiveState = true;
  float nLastActiveTime = 0;

  static void buildDeviceInfo();
  void initRig();
  void initSdk();
  void SendFirstActive();
  // Starts the facade and the persistent "UpdateObject"; later calls do nothing.
  void OnWritePermissionSuc();
  void ReqWritePermission() { OnWritePermissionSuc(); }
  void OnGetNotchSreenSuc(int nFullSreen);
  // ---- service uploads (MainUploads.cpp)
  // Reports an error text (at most 200 times per distinct text).
  void LogError(const std::string& text);
  OvyraEngine::Routine LogFirstActive();
  // An analytics step; once-only steps go until the service has confirmed one.
  void Rig(int mark, const std::string& markValue, int state, int markNums);
  // The scripts' GET and form POST: the callback gets the response text, or nothing.
  void Get(const std::string& url, OvyraEngine::Ref<Korvalith::LuaFunction> func);
  void Post(const std::string& url, const OvyraEngine::WebForm& form, OvyraEngine::Ref<Korvalith::LuaFunction> func);
  // The speech recognition's staged requests of the voice service (LogicManager's), run
  // here; nothing in the iOS review build, and a failure to start one is dropped.
  void PostGetVoiceRecognitonToken(const std::string& voiceId, std::shared_ptr<const std::vector<uint8_t>> voiceData);
  void PostGetVoiceRecogniton(const std::string& accessToken, const std::string& voiceId,
                              std::shared_ptr<const std::vector<uint8_t>> voiceData);

  // Retries a failed first-activation report at most every 5 s (now: game seconds).
  void CheckSendFirstActive(float now);
  // The per-frame handler carried by "UpdateObject".
  static void OnUpdateHandle();
  // That handler as one callable, made once: scripts that add to it remove it by identity.
  static OvyraEngine::Ref<Callables::UpdateHandle> FrameHandle();

  // Forgets the process-wide start state (tests, restarts).
  static void ResetStatics();

 protected:
  void Start() override;
};

}  // namespace OvyraExtend
