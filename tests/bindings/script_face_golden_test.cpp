// The script face of every registration list the server runs, against a stored copy: each
// list entry, the classes and enumerations it registers, their parent link and constructor,
// every member as Kit::Describe reads it back and every constant. A table rewritten in
// another row form must leave this unchanged; a face that is meant to change refreshes
// the copy with OVYRA_WRITE_GOLDEN=1 and shows the change in review. A class with a golden
// face file of its own (tests/bindings/faces/) is checked by that file and skipped here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/AppBindings.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "tests/bindings/ParentLink.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace script_face_golden_test {

namespace Kit = Korvalith::Kit;

const char* const kGolden = OVYRA_SOURCE_DIR "/tests/bindings/golden/script_faces.txt";
const char* const kFaces = OVYRA_SOURCE_DIR "/tests/bindings/faces/";

bool HasFaceFile(const std::string& path) { return std::ifstream(kFaces + path + ".face").good(); }

class ScriptFaceGoldenTest : public bridge_test::BridgeTest {
 protected:
  // What scripts can see of the table at the top of the stack, reached as `path`; empty
  // for a plain namespace table.
  std::string Face(const std::string& path) {
    int t = lua_gettop(L);
    std::ostringstream out;
    lua_pushliteral(L, "__fullname");
    lua_rawget(L, t);
    if (lua_isstring(L, -1)) {
      std::string full = lua_tostring(L, -1);
      out << "  class " << full << " parent " << OvyraTest::ParentLinkOf(L, full) << " constructor "
          << (HasConstructor(t) ? "yes" : "no") << "\n";
    }
    lua_settop(L, t);
    for (const Kit::MemberFace& m : Kit::Describe(L, path))
      out << "  " << (m.isStatic ? "static " : "instance ") << m.name << (m.get ? " get" : "") << (m.set ? " set" : "")
          << (m.call ? " call" : "") << "\n";
    // What the table itself holds (enumeration values, plain functions), by name.
    std::map<std::string, std::string> raw;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        std::string key = lua_tostring(L, -2);
        int type = lua_type(L, -1);
        if (key.rfind("__", 0) == 0) {
        } else if (type == LUA_TFUNCTION) {
          raw[key] = "function " + key;
        } else if (type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TBOOLEAN) {
          lua_getglobal(L, "tostring");
          lua_pushvalue(L, -2);
          lua_call(L, 1, 1);
          raw[key] = "value " + key + " = " + lua_tostring(L, -1);
          lua_pop(L, 1);
        }
      }
      lua_pop(L, 1);
    }
    for (const auto& entry : raw) out << "  " << entry.second << "\n";
    return out.str();
  }
  bool HasConstructor(int type) {
    int top = lua_gettop(L);
    bool yes = false;
    if (lua_getmetatable(L, type)) {
      lua_getfield(L, -1, "__call");
      lua_getfield(L, LUA_REGISTRYINDEX, "__korvalith_meta");
      lua_getfield(L, -1, "__noconstructor");
      yes = !lua_isnil(L, -3) && !lua_rawequal(L, -1, -3);
    }
    lua_settop(L, top);
    return yes;
  }
  // Every table reachable from the globals by names, with its face. A table reached by
  // two names shows under both; `open` holds the tables on the way, against cycles.
  void Walk(int table, const std::string& prefix, int depth, std::set<const void*>& open,
            std::map<std::string, std::string>& faces) {
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      const void* at = lua_topointer(L, -1);
      if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) && !open.count(at)) {
        std::string key = lua_tostring(L, -2);
        if (key.rfind("__", 0) != 0 && key != "_G" && key != "package") {
          std::string path = prefix.empty() ? key : prefix + "." + key;
          int top = lua_gettop(L);
          faces[path] = Face(path);
          lua_settop(L, top);
          open.insert(at);
          if (depth < 4) Walk(top, path, depth + 1, open, faces);
          open.erase(at);
        }
      }
      lua_pop(L, 1);
    }
  }
  std::map<std::string, std::string> Faces() {
    std::map<std::string, std::string> faces;
    std::set<const void*> open;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    Walk(lua_gettop(L), "", 0, open, faces);
    lua_pop(L, 1);
    return faces;
  }
};

TEST_F(ScriptFaceGoldenTest, EveryRegisteredListKeepsItsScriptFace) {
  OvyraExtend::RegisterGameBindings();
  std::ostringstream text;
  auto before = Faces();
  for (const char* list : Korvalith::KorvalithSvr::kBindLists) {
    auto entries = Korvalith::BindLists::GetBindList(OvyraEngine::kGameModule, list);
    text << "list " << list << " (" << entries.size() << " entries)\n";
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i](L);
      ASSERT_EQ(lua_gettop(L), 0) << list << " entry " << i + 1;
      auto after = Faces();
      // What this entry made or changed; namespace tables on the way show nothing.
      for (const auto& [path, face] : after) {
        auto was = before.find(path);
        if (!face.empty() && !HasFaceFile(path) && (was == before.end() || was->second != face))
          text << "entry " << i + 1 << " " << path << "\n" << face;
      }
      before = std::move(after);
    }
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

  if (std::getenv("OVYRA_WRITE_GOLDEN")) {
    std::ofstream(kGolden) << text.str();
    GTEST_SKIP() << "wrote " << kGolden;
  }
  std::ifstream in(kGolden);
  ASSERT_TRUE(in) << "no stored script faces at " << kGolden;
  std::stringstream stored;
  stored << in.rdbuf();
  // Line by line, so a failure names the first line that moved.
  std::istringstream want(stored.str()), got(text.str());
  std::string w, g;
  for (int line = 1;; ++line) {
    bool hasW = static_cast<bool>(std::getline(want, w));
    bool hasG = static_cast<bool>(std::getline(got, g));
    if (!hasW && !hasG) break;
    ASSERT_EQ(hasG ? g : "<end>", hasW ? w : "<end>") << "line " << line << " of " << kGolden;
  }
}

}  // namespace script_face_golden_test
