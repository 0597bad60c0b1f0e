// The XML server list, read from the configuration folder as the configuration hub does,
// and walked into script tables as the scripts' group query does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaDLL.h"

using OvyraExtend::DataManager;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = [] {
    OvyraEngine::Debug::SetEcho(false);
    fs::path r = fs::temp_directory_path() / ("ovyra-fuzz-serverlist-" + std::to_string(getpid()));
    fs::create_directories(r / "data" / "configs");
    DataManager::localCSV = true;
    DataManager::csvPath = r.string();
    return r;
  }();
  {
    std::ofstream out(root / "data" / "configs" / "ServerList.xml", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  DataManager::OnServerListLoaded();
  static lua_State* L = luaL_newstate();
  const int results = OvyraExtend::Export2Lua::GetGroupServers(L);
  // The stack is empty before the call, so its height must equal the returned count: 0 with
  // nothing pushed passes, 1 needs a table on top.
  if (results != lua_gettop(L) || (results == 1 && !lua_istable(L, -1))) __builtin_trap();
  // The Lua state outlives the input, so a value left here would upset the next run's count check
  // and keep its table from being collected.
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  if (const auto* doc = DataManager::serverListXml()) {
    size_t n = 0;
    // A document with no root element gives a null node without children, so the sum stays 0.
    for (auto node : doc->document_element().children())
      for (auto attr : node.attributes()) n += std::string(attr.value()).size();
    // The volatile store keeps the reads of the values from being optimised away.
    static volatile size_t sink;
    sink = n;
  }
  return 0;
}
