// The script face of every registered class against its golden face file
// (tests/bindings/faces/<script name>.face), transcribed by hand from the class tables:
// the entry of the game's 64-entry list that registers it, its parent, its constructor,
// and each member with its side and what scripts may do with it; an enumeration lists its
// values instead. Members a class only inherits are not in the file: every member whose
// line is the same in the parent's face (or, for a class linking only the bridge base
// object, in the base object's members) is left out before comparing. A file without a
// class fails, and so does a class without a file unless faces/PENDING names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppBindings.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "tests/bindings/RegisteredNames.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace script_faces_test {

namespace fs = std::filesystem;
namespace Kit = Korvalith::Kit;

const char* const kFacesDir = OVYRA_SOURCE_DIR "/tests/bindings/faces";

std::string Line(const Kit::MemberFace& m) {
  std::string s = (m.isStatic ? "static " : "instance ") + m.name;
  if (m.get) s += " get";
  if (m.set) s += " set";
  if (m.call) s += " call";
  if (m.raw) s += " raw";
  return s;
}

// What registration left for one script name.
struct Registered {
  std::string entry = "-";  // position in the game's 64-entry list
  bool isEnum = false;
  Kit::ClassFace face;
  std::vector<std::string> values;  // an enumeration's "Name value" texts
};

// A face file read back, canonical: members and values as sorted lines.
struct FaceFile {
  std::string cls, entry, parent, constructor;
  std::vector<std::string> members, values;
  std::vector<std::string> errors;
};

FaceFile ReadFace(const fs::path& path) {
  FaceFile f;
  std::ifstream in(path);
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    std::string text = raw.substr(0, raw.find('#'));
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    auto bad = [&](const std::string& why) { f.errors.push_back("line " + std::to_string(n) + ": " + why + ": " + raw); };
    const std::string& key = w[0];
    if (key == "class" || key == "entry" || key == "parent" || key == "constructor") {
      std::string& slot = key == "class" ? f.cls : key == "entry" ? f.entry : key == "parent" ? f.parent : f.constructor;
      if (w.size() != 2) bad("want one value");
      else if (!slot.empty()) bad("given twice");
      else slot = w[1];
      if (key == "constructor" && w.size() == 2 && w[1] != "yes" && w[1] != "no") bad("yes or no");
    } else if (key == "static" || key == "instance") {
      if (w.size() < 3) {
        bad("a member line needs a name and what it allows");
        continue;
      }
      Kit::MemberFace m{w[1], key == "static"};
      for (size_t i = 2; i < w.size(); ++i) {
        bool* flag = w[i] == "get" ? &m.get : w[i] == "set" ? &m.set : w[i] == "call" ? &m.call : w[i] == "raw" ? &m.raw : nullptr;
        if (!flag) bad("unknown word " + w[i]);
        else *flag = true;
      }
      f.members.push_back(Line(m));
    } else if (key == "value") {
      if (w.size() != 3) bad("value Name number");
      else f.values.push_back(w[1] + " " + w[2]);
    } else {
      bad("unknown line");
    }
  }
  std::sort(f.members.begin(), f.members.end());
  std::sort(f.values.begin(), f.values.end());
  return f;
}

// Lines in `want` but not in `got`, each with its label.
void Difference(const std::vector<std::string>& want, const std::vector<std::string>& got, const char* label,
                std::vector<std::string>& out) {
  std::vector<std::string> d;
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(d));
  for (auto& x : d) out.push_back(std::string(label) + ": " + x);
}

class ScriptFacesTest : public bridge_test::BridgeTest {
 protected:
  // Every class (by the script name its registration stored) and enumeration the lists made.
  std::set<std::string> ClassNames() { return OvyraTest::RegisteredScriptNames(L); }
  // Plain tables of integers only, reached from the globals by names: the enumerations.
  void Enums(int table, const std::string& prefix, int depth, std::map<std::string, std::vector<std::string>>& out) {
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      bool plain = lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1);
      if (plain && lua_getmetatable(L, -1)) {
        lua_pop(L, 1);
        plain = false;
      }
      if (plain) {
        std::string key = lua_tostring(L, -2);
        std::string path = prefix.empty() ? key : prefix + "." + key;
        if (key != "_G" && key != "package" && key.rfind("__", 0) != 0) {
          int t = lua_gettop(L);
          std::vector<std::string> values;
          bool allNumbers = true, any = false;
          lua_pushnil(L);
          while (lua_next(L, t) != 0) {
            any = true;
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER)
              values.push_back(std::string(lua_tostring(L, -2)) + " " + std::to_string(lua_tointeger(L, -1)));
            else
              allNumbers = false;
            lua_pop(L, 1);
          }
          if (any && allNumbers) {
            std::sort(values.begin(), values.end());
            out[path] = values;
          } else if (depth < 3) {
            Enums(t, path, depth + 1, out);
          }
        }
      }
      lua_pop(L, 1);
    }
  }
  std::map<std::string, std::vector<std::string>> AllEnums() {
    std::map<std::string, std::vector<std::string>> out;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    Enums(lua_gettop(L), "", 0, out);
    lua_pop(L, 1);
    return out;
  }

  // Binds every list in order, noting which entry of the game's list made each name.
  std::map<std::string, Registered> BindAll() {
    OvyraExtend::RegisterGameBindings();
    std::map<std::string, Registered> out;
    std::set<std::string> classes = ClassNames();
    auto enums = AllEnums();
    for (const char* list : Korvalith::KorvalithSvr::kBindLists) {
      const bool game = std::string(list) == "Korvalith.BindCustom";
      auto entries = Korvalith::BindLists::GetBindList(OvyraEngine::kGameModule, list);
      for (size_t i = 0; i < entries.size(); ++i) {
        entries[i](L);
        const std::string entry = game ? std::to_string(i + 1) : "-";
        for (const std::string& name : ClassNames())
          if (!classes.count(name)) out[name].entry = entry;
        for (const auto& [name, values] : AllEnums())
          if (!enums.count(name) || enums[name] != values) {
            out[name].entry = entry;
            out[name].isEnum = true;
            out[name].values = values;
          }
        classes = ClassNames();
        enums = AllEnums();
      }
    }
    for (auto& [name, r] : out)
      if (!r.isEnum) r.face = Kit::DescribeClass(L, name);
    return out;
  }

  // The class's own lines: those its parent (or the base object) does not give the same.
  std::vector<std::string> OwnLines(const Registered& r) {
    std::set<std::string> inherited;
    if (!r.face.parent.empty())
      for (const auto& m : Kit::DescribeClass(L, r.face.parent).members) inherited.insert(Line(m));
    if (r.face.baseObject)
      for (const auto& m : Kit::DescribeBaseObject(L)) inherited.insert(Line(m));
    std::vector<std::string> own;
    for (const auto& m : r.face.members)
      if (!inherited.count(Line(m))) own.push_back(Line(m));
    std::sort(own.begin(), own.end());
    return own;
  }
};

std::vector<std::string> Pending() {
  std::vector<std::string> out;
  std::ifstream in(fs::path(kFacesDir) / "PENDING");
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

TEST_F(ScriptFacesTest, EveryRegisteredClassMatchesItsFaceFile) {
  std::map<std::string, Registered> registered = BindAll();
  ASSERT_FALSE(registered.empty());
  std::vector<std::string> pending = Pending();
  EXPECT_TRUE(std::is_sorted(pending.begin(), pending.end())) << "faces/PENDING is not sorted";
  std::set<std::string> pendingSet(pending.begin(), pending.end());

  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(kFacesDir))
    if (e.path().extension() == ".face") files.insert(e.path().stem().string());

  for (const std::string& name : files) {
    SCOPED_TRACE(name + ".face");
    EXPECT_FALSE(pendingSet.count(name)) << "has a face file and is still in faces/PENDING";
    auto it = registered.find(name);
    if (it == registered.end()) {
      ADD_FAILURE() << "no registration list registers " << name;
      continue;
    }
    const Registered& r = it->second;
    FaceFile f = ReadFace(fs::path(kFacesDir) / (name + ".face"));
    for (const auto& e : f.errors) ADD_FAILURE() << e;
    EXPECT_EQ(f.cls, name) << "the class line names another class";
    EXPECT_EQ(f.entry, r.entry) << "entry";
    std::vector<std::string> diff;
    if (r.isEnum) {
      if (!f.parent.empty()) {
        EXPECT_EQ(f.parent, "-") << "an enumeration has no parent";
      }
      if (!f.constructor.empty()) {
        EXPECT_EQ(f.constructor, "no") << "an enumeration has no constructor";
      }
      EXPECT_TRUE(f.members.empty()) << "an enumeration lists values, not members";
      Difference(f.values, r.values, "in the file, not registered", diff);
      Difference(r.values, f.values, "registered, not in the file", diff);
    } else {
      EXPECT_EQ(f.parent, r.face.parent.empty() ? "-" : r.face.parent) << "parent";
      EXPECT_EQ(f.constructor, r.face.constructor ? "yes" : "no") << "constructor";
      EXPECT_TRUE(f.values.empty()) << "a class lists members, not values";
      std::vector<std::string> own = OwnLines(r);
      Difference(f.members, own, "in the file, not registered", diff);
      Difference(own, f.members, "registered, not in the file", diff);
    }
    for (const auto& d : diff) ADD_FAILURE() << d;
  }

  std::vector<std::string> missing;
  for (const auto& [name, r] : registered)
    if (!files.count(name) && !pendingSet.count(name)) missing.push_back(name);
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "registered without a face file and not in faces/PENDING:" << list;
  for (const auto& p : pending) EXPECT_TRUE(registered.count(p)) << "faces/PENDING names " << p << ", which nothing registers";
  EXPECT_EQ(lua_gettop(L), 0);
}

// Instance methods are reachable only through objects, static ones only on the class
// table; a member name read on the wrong side gives nil (the face test compares sides).
TEST_F(ScriptFacesTest, MembersReadOnTheWrongSideGiveNil) {
  std::map<std::string, Registered> registered = BindAll();
  ASSERT_FALSE(registered.empty());
  for (const auto& [name, r] : registered) {
    if (r.isEnum || !r.face.found) continue;
    std::set<std::string> statics;
    for (const auto& m : r.face.members)
      if (m.isStatic) statics.insert(m.name);
    for (const auto& m : r.face.members) {
      if (m.isStatic || statics.count(m.name) || !m.call) continue;
      EXPECT_EQ(Eval(name + "." + m.name), "nil") << name << "." << m.name;
    }
  }
}

// No class answers a name of another class: every name read on a class table, or on an
// object its constructor makes, is in its own face file or a parent's face. Probed with
// every member name that any face file or registered class has.
TEST_F(ScriptFacesTest, NoClassAnswersAnotherClassesMember) {
  std::map<std::string, Registered> registered = BindAll();
  ASSERT_FALSE(registered.empty());
  std::set<std::string> names;
  std::map<std::string, std::set<std::string>> faced;  // the names each face file lists
  for (const auto& e : fs::directory_iterator(kFacesDir)) {
    if (e.path().extension() != ".face") continue;
    FaceFile f = ReadFace(e.path());
    auto& own = faced[e.path().stem().string()];
    for (const std::string& line : f.members) {
      std::istringstream words(line);
      std::string side, name;
      words >> side >> name;
      own.insert(name);
      names.insert(name);
    }
  }
  for (const auto& [name, r] : registered)
    for (const auto& m : r.face.members) names.insert(m.name);
  std::set<std::string> base;
  for (const auto& m : Kit::DescribeBaseObject(L)) base.insert(m.name);
  for (const auto& [cls, own] : faced) {
    auto it = registered.find(cls);
    if (it == registered.end() || it->second.isEnum) continue;
    // Its own names and those of every class above it (from the parent's face file, or what
    // the parent registers while its file is still pending).
    std::set<std::string> allowed = own;
    for (std::string p = it->second.face.parent; !p.empty();) {
      auto up = registered.find(p);
      if (faced.count(p)) allowed.insert(faced[p].begin(), faced[p].end());
      if (up == registered.end()) break;
      for (const auto& m : up->second.face.members) allowed.insert(m.name);
      p = up->second.face.parent;
    }
    const bool hasObject = it->second.face.constructor && Run("probe = " + cls + "()").empty() &&
                           Eval("type(probe)") == "userdata";
    for (const std::string& n : names) {
      if (allowed.count(n)) continue;
      EXPECT_EQ(Eval("select(2, pcall(function() return " + cls + "[\"" + n + "\"] end))"), "nil")
          << cls << " answers " << n;
      if (hasObject && !base.count(n)) {
        EXPECT_EQ(Eval("select(2, pcall(function() return probe[\"" + n + "\"] end))"), "nil")
            << "an object of " << cls << " answers " << n;
      }
    }
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace script_faces_test
