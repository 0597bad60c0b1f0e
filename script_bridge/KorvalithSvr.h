#pragma once
#include <map>
// The script server: opens the state, binds the registration lists on a worker thread
// while frames go on, installs the bridge's script libraries, runs the main script and
// ticks the state every frame through its proxy component "LuaSvrProxy".
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithState.h"

namespace Korvalith {

enum LuaSvrFlag : int {
  LSF_BASIC = 0,
  LSF_DEBUG = 1,
  LSF_EXTLIB = 2,
  LSF_3RDDLL = 4,
};

class LuaSvrProxy final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(LuaSvrProxy)
 public:
  Ref<KorvalithState> state;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// Settings of the editor tools and the script debugger; nothing at run time reads them.
struct KorvalithSetting {
  std::optional<std::string> eol;
  bool exportExtensionMethod = true;
  std::string generatePath = "Assets/Korvalith/Generated/";
  int debugPort = 10240;
  // A debugger is never reachable from outside the machine: any other address in the
  // settings is replaced by loopback.
  std::string debugIP = "127.0.0.1";

  static const KorvalithSetting& Instance();
  // Reads the settings text (JSON); missing or bad fields keep their defaults.
  static KorvalithSetting Parse(const std::string& text);
};

// Which classes offer extra native libraries: the built-in resource "lua3rdmeta", a JSON
// object {"typesWithAttribtues": ["Game.SomeLibs", ...]}.
struct Korvalith3rdMeta {
  std::vector<std::string> typesWithAttribtues;
  static Korvalith3rdMeta Parse(const std::string& text);
  // Read from the resource on every call: start-up reads it once.
  static Korvalith3rdMeta Load();
};

// Extra native libraries opened with LSF_3RDDLL. A class offers a library by filing its
// open function under the class's full name and the library's script name (what an
// attribute on the method says elsewhere); only classes named by "lua3rdmeta" are opened,
// and each library lands in package.preload, so `require` of its name opens it.
struct Korvalith3rdDLL {
  static void Register(const std::string& className, const std::string& luaName, LuaCSFunction open);
  static std::map<std::string, LuaCSFunction> DLLRegFuncs;
  static void open(lua_State* L);
  static void open(lua_State* L, const Korvalith3rdMeta& meta);
};

class KorvalithValueType {
 public:
  static const char* const script;
  static void reg(lua_State* L);
};

class KorvalithSvr : public Object {
 public:
  using TickCallback = std::function<void(int progress)>;
  using CompleteCallback = std::function<void()>;
  using FailCallback = std::function<void(const std::string& text)>;

  explicit KorvalithSvr(int unused = 0);
  ~KorvalithSvr() override;

  // The binding runs on a worker; complete runs on the main thread once the bridge
  // libraries are in. When binding fails, failed (if set) gets the failure's text and
  // complete is never called.
  void init(TickCallback tick, CompleteCallback complete, int flag = LSF_BASIC, FailCallback failed = nullptr);
  Ref<Object> start(const std::optional<std::string>& main);
  void startTick();
  void tick();
  void checkTop();

  int progress() const { return bindProgress.load(std::memory_order_seq_cst); }
  bool bindFailed() const { return bindFailed_.load(); }
  std::string bindError() const;
  // Waits for the binding worker (tests and shutdown).
  void joinBind();

  // The progress left by registration i (from 0) of n.
  static int bindProgressAfter(size_t i, size_t n) {
    // The quotient is single precision, the product not: values repeat and skip as they do.
    float q = static_cast<float>(i) / static_cast<float>(n);
    return static_cast<int>(static_cast<double>(q) * 98.0) + 2;
  }
  static std::vector<BindFunction> getBindList(const std::string& module, const std::string& fullName);
  // Registration lists in binding order.
  static const char* const kBindLists[4];

  Ref<KorvalithState> luaState;
  static inline Ref<LuaSvrProxy> lgo;
  int errorReported = 0;
  bool inited = false;
  std::atomic<int> bindProgress{0};

 private:
  void doBind(lua_State* L);
  OvyraEngine::Routine waitForBind(TickCallback tick, CompleteCallback complete, FailCallback failed);
  void doinit(lua_State* L, int flag);

  std::thread bindThread_;
  std::atomic<bool> bindFailed_{false};
  mutable std::mutex errorLock_;
  std::string bindError_;
};

}  // namespace Korvalith
