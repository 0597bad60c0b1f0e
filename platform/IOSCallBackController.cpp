/*
 * Receives the iOS memory warning by method name and answers it by having Util clear memory. The
 * receiver object is held in a static reference under gIosLock, filled by InitCallback and cleared
 * on a process reset.
 */
#include "platform/IOSCallBackController.h"

#include "framework/Util.h"
#include "platform/ReceiverObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(IOSCallBackController, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
std::mutex gIosLock;
// Allocated once and never destroyed, so it outlasts the teardown of other statics.
Ref<IOSCallBackController>& IosCurrent() {
  static auto* p = new Ref<IOSCallBackController>();
  return *p;
}
}  // namespace

IOSCallBackController* IOSCallBackController::InitCallback() {
  Debug::Log("Callback->AppIOSCallback");
  return FindOrCreateReceiver(IosCurrent(), gIosLock, ObjectName);
}

void IOSCallBackController::OnDidReceiveMemoryWarning() {
  Debug::LogError("IOSCallback--Callback->OnDidReceiveMemoryWarning");
  Util::ClearMemory();
}

// The only name handled is the memory warning, whose message text is ignored; false tells the
// caller that the method is not known here.
bool IOSCallBackController::OnAndroidMessage(std::string_view method, const std::string& message) {
  (void)message;
  if (method != "OnDidReceiveMemoryWarning") return false;
  OnDidReceiveMemoryWarning();
  return true;
}

static const bool kIOSCallBackControllerDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "ios callback", OvyraEngine::ProcessState::Layer::World, IOSCallBackController::iosisInCheck);
static const bool kReceiverReset = ProcessState::OnReset("ios callback receiver", ProcessState::Layer::World, [] {
  // The same mutex is passed to FindOrCreateReceiver in InitCallback, so both work on the
  // reference under one lock.
  std::lock_guard<std::mutex> g(gIosLock);
  IosCurrent() = nullptr;
});
}  // namespace OvyraExtend
