#pragma once
// Native holds on script values: each pins one value in its state's registry and, when
// disposed or released from any thread, queues the unpinning for the owner thread.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Boxed.h"
#include "engine/core/Delegate.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/WeakDictionary.h"

namespace Korvalith {

using OvyraEngine::Type;

class LuaVar : public Object {
 public:
  LuaVar() = default;
  LuaVar(Ref<KorvalithState> state, int ref) : state_(std::move(state)), valueref_(ref) {}
  LuaVar(lua_State* L, int ref);
  ~LuaVar() override;
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }

  lua_State* L() const;
  int GetRef() const { return valueref_; }
  KorvalithState* state() const { return state_.Get(); }
  // Pushes the referenced value (a raw read of the registry slot).
  void push(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, valueref_); }
  void Dispose() { Dispose(true); }
  virtual void Dispose(bool disposing);

  // Script equality (metamethods included) of the two referenced values; both null are
  // equal, one null is not. (Ref's own == compares the reference objects.) An "__eq" that
  // fails throws its message.
  static bool Equals(const LuaVar* a, const LuaVar* b);

 protected:
  static void unrefAction(lua_State* L, int r);
  Ref<KorvalithState> state_;
  int valueref_ = 0;
};

// A list of script references finds its elements by script equality, as Equals above: the
// same table through two references is one element.
template <class T>
  requires std::is_base_of_v<LuaVar, T>
bool ItemEquals(const Ref<T>& a, const Ref<T>& b) {
  return LuaVar::Equals(a.Get(), b.Get());
}

class LuaFunction : public LuaVar {
 public:
  using LuaVar::LuaVar;
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }

  // Protected call with the n values already on the stack; results stay on the stack.
  bool pcall(int nargs, int errfunc);
  bool innerCall(int nargs, int errfunc);
  // Pushes the arguments with pushVar and converts the results (null, one, or an array).
  Ref<Object> call(const std::vector<Ref<Object>>& args = {});
  template <class... A>
  Ref<Object> callWith(const A&... a) {
    return call(std::vector<Ref<Object>>{OvyraEngine::Box(a)...});
  }
};

// A script function bound to a native delegate; one per script function while it lives.
class LuaDelegate final : public LuaFunction {
 public:
  LuaDelegate(lua_State* L, int ref) : LuaFunction(L, ref), cell_(std::make_shared<WeakCell>()) { cell_->target = this; }
  ~LuaDelegate() override;
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
  void Dispose(bool disposing) override;
  std::shared_ptr<WeakCell> WeakCellOf() const { return cell_; }
  // The typed callable built around this function, reused for it while it lives. Held
  // weakly: the callable holds this adapter, and holding it back strongly would keep
  // both forever. Adapter, closure and callable go when the last holder drops it.
  Ref<Object> d() const { return dCell_ ? dCell_->Lock() : nullptr; }
  void SetD(OvyraEngine::DelegateBase* callable) { dCell_ = callable ? callable->WeakCellOf() : nullptr; }
  // An adapter on reference r for the function at p, when r's adapter has died and its
  // release is the last one queued: the release is withdrawn and r kept, so a function
  // converted again before the sweep takes no new reference. Null otherwise.
  static Ref<LuaDelegate> Reuse(lua_State* L, int p, int r);

 private:
  static void unrefDelegate(lua_State* L, int r);
  std::shared_ptr<WeakCell> cell_;
  std::shared_ptr<OvyraEngine::DelegateCell> dCell_;
};

class LuaThread final : public LuaVar {
 public:
  using LuaVar::LuaVar;
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
};

struct TablePair {
  Ref<Object> key;
  Ref<Object> value;
};

class LuaTable final : public LuaVar {
 public:
  using LuaVar::LuaVar;
  // A new empty table in the state.
  explicit LuaTable(Ref<KorvalithState> state);
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }

  // By dotted key ("a.b" walks nested tables).
  Ref<Object> Get(const std::string& key);
  void Set(const std::string& key, const Ref<Object>& value);
  // Raw element access; an index below 1 throws IndexOutOfRangeException.
  Ref<Object> Get(int index);
  void Set(int index, const Ref<Object>& value);
  Ref<Object> invoke(const std::string& func, const std::vector<Ref<Object>>& args);
  int length();

  // Pins the table on the stack while it lives; dispose in stack order.
  class Enumerator {
   public:
    explicit Enumerator(LuaTable* t);
    ~Enumerator() { Dispose(); }
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;
    bool MoveNext();
    void Reset();
    void Dispose();
    TablePair Current() const;

   private:
    Ref<LuaTable> t_;
    lua_State* L_ = nullptr;
    int indext_ = -1;
    int iterPhase_ = 0;
  };
  std::unique_ptr<Enumerator> GetEnumerator() { return std::make_unique<Enumerator>(this); }
};

// The bridge's log front end: information is dropped.
struct Logger {
  static void Log(const std::string&) {}
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
};

}  // namespace Korvalith
