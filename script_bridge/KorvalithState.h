#pragma once
// The script state: owns one Lua VM, its replaced globals and package loader, loads and
// runs chunks, and hands out the VM handle only on the thread that owns it.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/WeakDictionary.h"

namespace Korvalith {

using OvyraEngine::Object;
using OvyraEngine::Ref;
using LuaInterface::LuaCSFunction;

class LuaDelegate;
class LuaFunction;
class LuaTable;

using UnRefAction = void (*)(lua_State* L, int ref);
struct UnrefPair {
  UnRefAction act;
  int r;
};

// Reads a script by name; may rewrite the name it is given. nullopt when there is none.
using LoaderDelegate = std::function<std::optional<std::vector<uint8_t>>(std::string& name)>;
using OutputDelegate = std::function<void(const std::string& text)>;

class KorvalithState : public Object {
 public:
  explicit KorvalithState(int unused = 0);
  ~KorvalithState() override;
  KorvalithState(const KorvalithState&) = delete;
  KorvalithState& operator=(const KorvalithState&) = delete;

  // The VM handle; throws off the owner thread and after Close.
  lua_State* L() const;
  lua_State* handle() const { return L(); }
  // The raw handle without the owner check, for the class-binding worker only.
  lua_State* RawHandle() const { return L_; }
  void UpdateMainThreadId();
  bool isMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }

  // The state of a handle, also of a coroutine's handle; null when none.
  static KorvalithState* get(lua_State* L);
  // Whether the handle is a main state this bridge opened and has not closed. Only the
  // table of open states is consulted: the handle itself is never read.
  static bool IsLive(const void* handle);

  Ref<Object> doString(const std::string& text, const std::string& name = "temp buffer");
  Ref<Object> doFile(std::string name);
  bool doBuffer(std::vector<uint8_t> bytes, const std::string& name, Ref<Object>& result);
  static std::optional<std::vector<uint8_t>> loadFile(std::string& name);
  static std::vector<uint8_t> CleanUTF8Bom(std::vector<uint8_t> bytes);

  // Dotted paths from the globals, or from a referenced value.
  Ref<Object> getObject(const std::string& path);
  void setObject(const std::string& path, const Ref<Object>& value);
  Ref<Object> getObject(int ref, const std::string& path);
  void setObject(int ref, const std::string& path, const Ref<Object>& value);
  Ref<Object> getObject(int ref, int index);
  void setObject(int ref, int index, const Ref<Object>& value);
  Ref<Object> getObject(int ref, const Ref<Object>& key);
  void setObject(int ref, const Ref<Object>& key, const Ref<Object>& value);
  static Ref<Object> getObject(lua_State* L, int slot);
  Ref<LuaFunction> getFunction(const std::string& path);
  // Calls the function at a dotted global path with the arguments (unprotected: a script
  // error throws) and releases its reference either way. None when there is no function.
  Ref<Object> CallFunction(const std::string& path, const std::vector<Ref<Object>>& args);
  Ref<LuaTable> getTable(const std::string& path);

  // Collects and pops the values above `from`: null, the one value, or an object array.
  Ref<Object> topObjects(int from);

  int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) { return protectedCall(L, nargs, nresults, errfunc); }
  // Script calls made from native code nest at most this deep: every level keeps native
  // frames on the C stack, and a runaway recursion through a bound function would
  // overflow it. Past the limit the call fails as a script error.
  static constexpr int kMaxNativeCallDepth = 200;
  static int protectedCall(lua_State* L, int nargs, int nresults, int errfunc);
  int NativeCallDepth() const { return nativeCallDepth_; }
  // Pushes f wrapped by the factory (true + results, or false + message, asserted).
  static void pushcsfunction(lua_State* L, LuaCSFunction f);
  // Runs f under the message handler; errors are reported and dropped.
  static void pcall(lua_State* L, LuaCSFunction f);

  // Deferred release: any thread may queue; the owner thread runs them in checkRef.
  void gcRef(UnRefAction act, int r);
  void checkRef();
  size_t PendingReleases() const;
  // Takes back the last queued release when it is act on r; false when it is not.
  bool WithdrawLastRelease(UnRefAction act, int r);

  void Close();
  void Dispose();
  bool IsClosed() const { return L_ == nullptr; }

  WeakDictionary<int, LuaDelegate> delgateMap;
  // The weak handle of the callable each adapter (by registry reference) made, read on the
  // owner thread without a lock: the storage of those callables is freed only here, in
  // checkRef, so a callable dying on another thread can still be looked at (its count).
  // Registry references are small reused numbers, so the handles sit in a plain vector.
  OvyraEngine::DelegateCell* AdaptedCell(int r) const {
    return r > 0 && static_cast<size_t>(r) < adaptedCells_.size() ? adaptedCells_[static_cast<size_t>(r)].get()
                                                                   : nullptr;
  }
  void SetAdaptedCell(int r, std::shared_ptr<OvyraEngine::DelegateCell> cell);
  const std::shared_ptr<OvyraEngine::StorageQueue>& callableStorage() const { return callableStorage_; }
  // Before a callable is made for an adapter: every 64th time, on the owner thread, the
  // storage of dead callables goes as in checkRef, so a loop that adapts functions again
  // and again without reaching the sweep keeps a bounded heap.
  void BeforeCallableMade() {
    if ((callablesMade_.fetch_add(1, std::memory_order_relaxed) & 63u) == 63u && isMainThread())
      callableStorage_->Drain();
  }
  // For each value type the checks read (Vector2, Vector3, Vector4, Quaternion, Color), a
  // metatable that passed its name test, and the node of its hash part where "__typename"
  // held the name: while that node still holds both, a table of that metatable passes.
  // The registry keeps the metatable, the key and the name alive, so no other value can
  // take their addresses.
  struct ValueTypeMemo {
    const char* metatable = nullptr;
    uint32_t node = 0;
    uint64_t key = 0;
    uint64_t name = 0;
  };
  ValueTypeMemo valueTypeMemo[5];
  // The slot bits of the string "__base", which the registry keeps: a table without that
  // key in its hash part is no script-class instance.
  uint64_t instanceKey = 0;
  int PCallCSFunctionRef = 0;

  // Shared by every state.
  static LoaderDelegate loaderDelegate;
  static OutputDelegate logDelegate;
  static OutputDelegate errorDelegate;
  static KorvalithState* main;
  static LuaCSFunction errorFunc;
  // Built-in text assets by slash path, used when no loaderDelegate is set.
  static std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> builtinLoader;
  static int errorReport(lua_State* L);

 private:
  static int panicCallback(lua_State* L);
  static int init(lua_State* L);
  static int print(lua_State* L);
  static int pcallFn(lua_State* L);
  static int import(lua_State* L);
  static int loader(lua_State* L);
  static int loadfile(lua_State* L);
  static int dofile(lua_State* L);
  void CloseVm();

  lua_State* L_ = nullptr;
  int nativeCallDepth_ = 0;
  std::atomic<std::thread::id> mainThread_;
  mutable std::mutex refLock_;
  std::deque<UnrefPair> refQueue_;
  std::shared_ptr<OvyraEngine::StorageQueue> callableStorage_ = std::make_shared<OvyraEngine::StorageQueue>();
  std::vector<std::shared_ptr<OvyraEngine::DelegateCell>> adaptedCells_;
  std::atomic<uint32_t> callablesMade_{0};

  // Never destroyed: a state held by a static may close after other statics are gone.
  static std::unordered_map<lua_State*, KorvalithState*>& statemap;
  static lua_State* oldptr;
  static KorvalithState* oldstate;
};

}  // namespace Korvalith
