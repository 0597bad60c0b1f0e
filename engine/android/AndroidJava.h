#pragma once
// Calls into the Android side by class and method name, and text messages from it back to
// named scene objects. This build runs off a device: a call answers the default of the
// asked result type (nothing, false, 0, empty text, null object) unless an answer has been
// registered for that class and member; tests register answers, failures included.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

class AndroidJavaObject;

// One value crossing to or from the Android side.
using AndroidValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Ref<AndroidJavaObject>>;
using AndroidArgs = std::vector<AndroidValue>;

// A failed Android call; the text is the Android side's exception text.
OVYRA_EXCEPTION(AndroidJavaException, Exception)

template <class T>
AndroidValue ToAndroidValue(T&& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, AndroidValue>)
    return std::forward<T>(v);
  else if constexpr (std::is_same_v<D, bool>)
    return v;
  else if constexpr (std::is_convertible_v<T, std::string_view>)
    return std::string(std::string_view(v));
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4)
    return static_cast<int32_t>(v);
  else if constexpr (std::is_integral_v<D>)
    return static_cast<int64_t>(v);
  else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
    return v;
  else if constexpr (std::is_same_v<D, std::nullptr_t>)
    return AndroidValue{};
  else if constexpr (std::is_pointer_v<D>)
    return Ref<AndroidJavaObject>(v);
  else
    return Ref<AndroidJavaObject>(v);
}

class AndroidJavaObject : public Object {
  OVYRA_TYPE(AndroidJavaObject)
 public:
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}

  const std::string& className() const { return className_; }

  // Instance method of this object.
  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) {
    return As<R>(Invoke(method, {ToAndroidValue(std::forward<A>(args))...}, false), method);
  }
  // Static method of this object's class.
  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) {
    return As<R>(Invoke(method, {ToAndroidValue(std::forward<A>(args))...}, true), method);
  }
  template <class R>
  R GetStatic(std::string_view field) {
    return As<R>(Invoke(field, {}, true), field);
  }

  // Lets the Android reference go; later calls fail.
  void Dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

  AndroidValue Invoke(std::string_view member, AndroidArgs args, bool isStatic);

 private:
  [[noreturn]] void ThrowMismatch(std::string_view member, const char* wanted) const;
  template <class R>
  static constexpr const char* ResultName() {
    if constexpr (std::is_same_v<R, bool>) return "boolean";
    else if constexpr (std::is_same_v<R, int32_t>) return "int";
    else if constexpr (std::is_same_v<R, int64_t>) return "long";
    else if constexpr (std::is_same_v<R, float>) return "float";
    else if constexpr (std::is_same_v<R, double>) return "double";
    else if constexpr (std::is_same_v<R, std::string>) return "java.lang.String";
    else return "java.lang.Object";
  }

  template <class R>
  R As(AndroidValue v, std::string_view member) const {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      if (std::holds_alternative<std::monostate>(v)) return R{};
      if constexpr (std::is_same_v<R, AndroidValue>) {
        return v;
      } else {
        if (auto* p = std::get_if<R>(&v)) return std::move(*p);
        ThrowMismatch(member, ResultName<R>());
      }
    }
  }

  std::string className_;
  bool disposed_ = false;
};

// A class handle: static calls and fields of the named class.
class AndroidJavaClass : public AndroidJavaObject {
  OVYRA_TYPE(AndroidJavaClass)
 public:
  using AndroidJavaObject::AndroidJavaObject;
};

// Receives the Android side's text messages; scene components that take them implement it.
class IAndroidMessageReceiver {
 public:
  virtual ~IAndroidMessageReceiver() = default;
  // False when the component has no message of that name.
  virtual bool OnAndroidMessage(std::string_view method, const std::string& message) = 0;
};

class AndroidBridge {
 public:
  // The engine's player class; its static field "currentActivity" is the running activity.
  static constexpr const char* PlayerClass = "com.ovyra.engine.OvyraPlayer";
  static constexpr const char* ActivityClass = "com.ovyra.engine.OvyraActivity";

  // Always false here: nothing is behind the calls but the registered answers.
  static bool onDevice() { return false; }

  // Answers a member of the named class, static or instance (Java has no static and instance
  // method of one signature, so the class and name pick it). The handler may throw
  // AndroidJavaException to stand for a failing call.
  using Handler = std::function<AndroidValue(AndroidJavaObject& target, const AndroidArgs& args)>;
  static void Answer(std::string className, std::string member, Handler h);
  template <class T>
  static void AnswerValue(std::string className, std::string member, T value) {
    AndroidValue v = ToAndroidValue(std::move(value));
    Answer(std::move(className), std::move(member), [v](AndroidJavaObject&, const AndroidArgs&) { return v; });
  }
  // The member fails as one the Android class lacks.
  static void Lacks(std::string className, std::string member);
  // Back to the built-in answers (only the player class's current activity).
  static void Reset();

  // Delivers a message from the Android side to the receiver components of the named scene
  // object, on the main thread (from another thread it is posted to the next frame).
  // False, with an error logged, when no object or no receiver takes it.
  static bool SendMessage(std::string_view objectName, std::string_view method, const std::string& message);
};

}  // namespace OvyraEngine
