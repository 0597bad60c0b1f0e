#pragma once
// The script host: creates the script server at start-up, binds in the background, loads
// "Main.lua" on a task-pool worker that owns the script state meanwhile, and supplies the
// script loader (package or loose files) and the error function.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "framework/TaskMgr.h"
#include "script_bridge/KorvalithSvr.h"

namespace OvyraExtend {

namespace Game::LuaRpc {
class LuaRpc;
}

class LuaManager : public Manager {
  OVYRA_TYPE(LuaManager)
 public:
  class LoadLuaTask final : public TaskBase {
   public:
    explicit LoadLuaTask(LuaManager* m) : mgr(m) {}
    void OnStart() override;
    void OnFinish() override;
    static int LuaErrorHandler(lua_State* L);
    OvyraEngine::Ref<LuaManager> mgr;
  };

  LuaManager();
  ~LuaManager() override;

  OvyraEngine::Ref<Korvalith::KorvalithSvr> svr;
  OvyraEngine::Ref<Korvalith::KorvalithState> luaState;
  OvyraEngine::Ref<OvyraEngine::Object> protoBundle;
  bool fromZip = true;
  std::map<std::string, OvyraEngine::Ref<OvyraEngine::Object>> zipMap;
  std::vector<std::string> searchPaths;
  bool luaLoadComplete = false;
  bool startLoad = false;
  // The binding failure that ended start-up, empty while none.
  std::string startError;

  // Told when the worker's load is over (on the main thread); the game manager's join.
  static inline std::function<void()> onThreadFinish;
  // Where the development file "ls.txt" is looked for (the working directory when empty).
  static inline std::string devFileDir;

  // Starts the binding; later calls do nothing.
  void InitStart();
  bool InitStarted() const { return initStarted_; }
  void StartMain() { startLoad = true; }
  // Runs the scripts' Main once; later calls (a start-up hook run again) do nothing.
  void OnMainStart();
  bool MainStarted() const { return mainStarted_; }
  std::optional<std::vector<uint8_t>> LoaderDelegate(std::string& name);
  std::optional<std::string> FindFile(const std::string& name) const;
  static std::string ToPackagePath(std::string path);
  void AddSearchPath(const std::string& path) { searchPaths.push_back(ToPackagePath(path)); }
  void AddBundle(const std::string& name, OvyraEngine::Ref<OvyraEngine::Object> bundle);
  void AddSearchBundle(const std::string& name, OvyraEngine::Ref<OvyraEngine::Object> bundle) {
    zipMap[name] = std::move(bundle);
  }
  void SetProtoBundle(OvyraEngine::Ref<OvyraEngine::Object> bundle) { protoBundle = std::move(bundle); }
  void LoadPBCProto(const std::string& name);
  // Null when there is no such function; the reference is released also when the call fails.
  OvyraEngine::Ref<OvyraEngine::Object> CallFunction(const std::string& name,
                                                     const std::vector<OvyraEngine::Ref<OvyraEngine::Object>>& args);
  void LuaGC();
  void Close();
  void OpenLibs() {}
  bool LuaLoadComplete() const { return luaLoadComplete; }
  void SetLuaLoadComplete(bool v) { luaLoadComplete = v; }
  Korvalith::KorvalithSvr* Svr() const { return svr.Get(); }

  // Reads "ls.txt" (if there) into the search paths; false when scripts come from the package.
  bool ReadDevFile();

 protected:
  void Awake() override;
  void Update() override;
  // The scripts' open local files are written out when their state goes or the game quits.
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  bool initStarted_ = false;
  bool mainStarted_ = false;
  std::unique_ptr<Game::LuaRpc::LuaRpc> rpc_;
};

}  // namespace OvyraExtend
