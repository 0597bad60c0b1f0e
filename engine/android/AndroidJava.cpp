/*
 * Answers calls aimed at Android classes from a map of handlers keyed by class and member name,
 * and hands incoming text messages to scene components. A call looks its handler up under one
 * mutex, copies it and runs it after the lock is released; with no handler the empty value becomes
 * the default of the result type. Built-in answers are added on the first lookup or registration
 * and again after a reset.
 */
#include "engine/android/AndroidJava.h"

#include <map>
#include <mutex>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(AndroidJavaObject, Object, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AndroidJavaClass, AndroidJavaObject, "OvyraEngine", kEngineModule, kTypeNone)

namespace {

struct Registry {
  std::mutex lock;
  std::map<std::pair<std::string, std::string>, AndroidBridge::Handler, std::less<>> answers;
  bool builtIns = false;
};

// Allocated once and never deleted, so the map outlives other static objects that may still use it
// at exit.
Registry& R() {
  static auto* r = new Registry();
  return *r;
}

// The caller must hold the registry lock, since this writes the map without taking it.
void AddBuiltIns(Registry& r) {
  // One stand-in activity for the whole run, as a device has one current activity.
  static Ref<AndroidJavaObject> activity(new AndroidJavaObject(AndroidBridge::ActivityClass));
  r.answers[{AndroidBridge::PlayerClass, "currentActivity"}] = [](AndroidJavaObject&, const AndroidArgs&) {
    return AndroidValue(activity);
  };
  r.builtIns = true;
}

}  // namespace

AndroidValue AndroidJavaObject::Invoke(std::string_view member, AndroidArgs args, bool isStatic) {
  (void)isStatic;
  if (disposed_)
    throw AndroidJavaException("java.lang.IllegalStateException: " + className_ + " was disposed");
  AndroidBridge::Handler h;
  {
    Registry& r = R();
    std::lock_guard<std::mutex> g(r.lock);
    if (!r.builtIns) AddBuiltIns(r);
    auto it = r.answers.find(std::make_pair(className_, std::string(member)));
    if (it == r.answers.end()) return {};
    // Copied so that it runs outside the lock. A handler may then call Invoke or Answer itself,
    // which would otherwise lock the non-recursive mutex twice.
    h = it->second;
  }
  return h(*this, args);
}

void AndroidJavaObject::ThrowMismatch(std::string_view member, const char* wanted) const {
  throw AndroidJavaException("java.lang.ClassCastException: " + className_ + "." + std::string(member) +
                             " does not answer " + wanted);
}

void AndroidBridge::Answer(std::string className, std::string member, Handler h) {
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  // Built-ins go in first, so a caller's own answer for the same key replaces the built-in one and
  // not the reverse.
  if (!r.builtIns) AddBuiltIns(r);
  r.answers[{std::move(className), std::move(member)}] = std::move(h);
}

void AndroidBridge::Lacks(std::string className, std::string member) {
  // Built before both strings are moved from in the next statement.
  std::string text = "java.lang.NoSuchMethodError: no method \"" + member + "\" in class " + className;
  Answer(std::move(className), std::move(member),
         [text](AndroidJavaObject&, const AndroidArgs&) -> AndroidValue { throw AndroidJavaException(text); });
}

void AndroidBridge::Reset() {
  Registry& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  r.answers.clear();
  AddBuiltIns(r);
}
static const bool kAndroidJavaResetRegistered =
    ProcessState::OnReset("android bridge", ProcessState::Layer::Engine, &AndroidBridge::Reset);

bool AndroidBridge::SendMessage(std::string_view objectName, std::string_view method, const std::string& message) {
  if (!Engine::IsMainThread()) {
    // The views may dangle by the time the post runs, so their text is copied. True here means
    // posted; a failed delivery then shows only in the log.
    Engine::Post([o = std::string(objectName), m = std::string(method), message] { SendMessage(o, m, message); });
    return true;
  }
  Ref<GameObject> go = GameObject::Find(objectName);
  if (!go) {
    Debug::LogError("AndroidBridge: no scene object \"" + std::string(objectName) + "\" for message " +
                    std::string(method));
    return false;
  }
  bool taken = false;
  auto components = go->components();  // a receiver may add or remove components
  for (auto& c : components) {
    if (!c->IsAlive()) continue;
    auto* receiver = dynamic_cast<IAndroidMessageReceiver*>(c.Get());
    if (!receiver) continue;
    try {
      // The receiver is called before taken is tested, so a message reaches later receivers even
      // after one has accepted it.
      taken = receiver->OnAndroidMessage(method, message) || taken;
    } catch (const std::exception& e) {
      // A receiver that throws did know the message, so no missing-receiver error is added to the
      // logged exception.
      taken = true;
      Debug::LogException(e);
    }
  }
  if (!taken)
    Debug::LogError("AndroidBridge: \"" + std::string(objectName) + "\" has no receiver for message " +
                    std::string(method));
  return taken;
}

}  // namespace OvyraEngine
