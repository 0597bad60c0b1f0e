// The bootstrap component's service uploads; the routines themselves are ServiceUploads'.
#include "app/Main.h"
#include "app/ServiceUploads.h"
#include "framework/SystemDefine.h"
#include "engine/core/Log.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using OvyraEngine::Routine;

// The counts per text live in this component's md5Error. The routine takes that map by reference,
// so the map has to exist whenever the routine reads or updates it.
void Main::LogError(const std::string& text) {
  try {
    StartCoroutine(ServiceUploads::_LogError(md5Error, text));
  } catch (const std::exception&) {
    // A report that cannot start is dropped: reporting it would only loop.
  }
}

Routine Main::LogFirstActive() {
  // The callback holds a counted reference, not a bare this: it writes bFirstActiveState only
  // after the web answer, and the component must still exist then.
  OvyraEngine::Ref<Main> self(this);
  return ServiceUploads::LogFirstActive([self](bool ok) { self->bFirstActiveState = ok; });
}

void Main::Rig(int mark, const std::string& markValue, int state, int markNums) {
  // Tested before the try block, so the review build creates no routine at all. Outside it,
  // records from here carry ver 1.
  if (SystemDefine::bPingIOS) return;
  try {
    StartCoroutine(ServiceUploads::_Rig(mark, markValue, state, markNums, 1));
  } catch (const std::exception& e) {
    OvyraEngine::Debug::Log(std::string("Rig: ") + e.what());
  }
}

void Main::Get(const std::string& url, OvyraEngine::Ref<Korvalith::LuaFunction> func) {
  try {
    // ScriptCallback takes over the script function and releases it after its one call.
    StartCoroutine(ServiceUploads::_Get(url, ServiceUploads::ScriptCallback(std::move(func))));
  } catch (const std::exception& e) {
    OvyraEngine::Debug::Log(std::string("Get: ") + e.what());
  }
}

void Main::Post(const std::string& url, const OvyraEngine::WebForm& form, OvyraEngine::Ref<Korvalith::LuaFunction> func) {
  try {
    StartCoroutine(ServiceUploads::_Post(url, form, ServiceUploads::ScriptCallback(std::move(func))));
  } catch (const std::exception& e) {
    OvyraEngine::Debug::Log(std::string("Post: ") + e.what());
  }
}

}  // namespace OvyraExtend
