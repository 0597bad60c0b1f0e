// Configuration tables for scripts: whole tables, table objects and their rows, the
// background preloader, and the server list's groups.
#include <cmath>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "framework/DataManager.h"
#include "script_api/Export2Lua.h"
#include "script_api/LuaCSVObject.h"
#include "script_api/RawArgs.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithObject;
using VT = CSVDocument::ValueType;

namespace {

// The columns a row table holds (commented and key columns left out), fetched once.
struct RowShape {
  std::vector<Ref<CSVDocument::Column>> cols;
  RowShape(const CSVDocument& doc, const CSVDocument::Column* key) {
    for (int32_t c = 0; c < doc.ColumnCount(); ++c) {
      Ref<CSVDocument::Column> col = doc.GetColumn(c);
      // The key is matched by pointer. With a null key no column matches, so every uncommented
      // column stays in.
      if (col && !col->Commented() && col.Get() != key) cols.push_back(std::move(col));
    }
  }
  // Leaves exactly one new table on the stack. Name and value are pushed above it, which puts the
  // table at -3 for lua_rawset.
  void Push(lua_State* L, int32_t row) const {
    lua_createtable(L, 0, static_cast<int>(cols.size()));
    for (const auto& col : cols) {
      const std::string& name = col->Name();
      lua_pushlstring(L, name.data(), name.size());
      Export2Lua::PushCSVValue(L, col.Get(), row);
      lua_rawset(L, -3);
    }
  }
};

// Arguments 1 and 2 of the two loaders; nothing when the name is not a text or number or
// the table fails to load (the hub has logged it).
struct Loaded {
  std::string name, key;
  Ref<CSVDocument> doc;
};
// A missing second argument becomes an empty key, which both loaders take as "no key column".
std::optional<Loaded> Load(lua_State* L) {
  std::optional<std::string> name = RawArgs::Text(L, 1);
  if (!name) return std::nullopt;
  Loaded out{*name, RawArgs::Text(L, 2).value_or(std::string()), nullptr};
  out.doc = DataManager::GetCSVLoader(out.name, false);
  if (!out.doc) return std::nullopt;
  return out;
}

// Relies on the enum keeping all integer types in one unbroken run from Integer8 to UInteger64.
bool IsIntegerType(VT t) { return t >= VT::Integer8 && t <= VT::UInteger64; }

}  // namespace

void Export2Lua::PushCSVValue(lua_State* L, const CSVDocument::Column* column, int32_t row) {
  switch (column->Type()) {
    case VT::Float:
      lua_pushnumber(L, static_cast<double>(column->GetFloat(row)));
      break;
    case VT::Integer8:
      lua_pushnumber(L, column->GetInteger8(row));
      break;
    case VT::UInteger8:
      lua_pushnumber(L, column->GetUInteger8(row));
      break;
    case VT::Integer16:
      lua_pushnumber(L, column->GetInteger16(row));
      break;
    case VT::UInteger16:
      lua_pushnumber(L, column->GetUInteger16(row));
      break;
    case VT::Integer32:
      lua_pushnumber(L, column->GetInteger32(row));
      break;
    case VT::UInteger32:
      lua_pushnumber(L, column->GetUInteger32(row));
      break;
    case VT::Integer64:
      // Lua numbers are doubles here, exact only up to 2^53. A cell holding 9007199254740993
      // reaches the script as 9007199254740992.
      lua_pushnumber(L, static_cast<double>(column->GetInteger64(row)));
      break;
    case VT::UInteger64:
      lua_pushnumber(L, static_cast<double>(column->GetUInteger64(row)));
      break;
    case VT::String: {
      const std::string s = column->GetString(row);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case VT::Boolean:
      lua_pushboolean(L, column->GetBoolean(row));
      break;
    default:
      break;  // an unknown type pushes nothing
  }
}

// Without a key the result is an array of row tables; with one it maps each key value to its row
// table. A failed load, an unknown key column or an exception returns nothing, while a table
// without rows returns an empty table.
int Export2Lua::LoadCSV(lua_State* L) {
  try {
    std::optional<Loaded> t = Load(L);
    if (!t) return 0;
    const CSVDocument& doc = *t->doc;
    Ref<CSVDocument::Column> key;
    if (!t->key.empty()) {
      key = doc.GetColumn(t->key);
      if (!key) return 0;
    }
    // Space is reserved in the array part for numbered rows, or in the hash part for keyed ones.
    lua_createtable(L, key ? 0 : doc.RowCount(), key ? doc.RowCount() : 0);
    if (doc.RowCount() == 0) return 1;
    const RowShape shape(doc, key.Get());
    for (int32_t r = 0; r < doc.RowCount(); ++r) {
      if (!key) {
        shape.Push(L, r);
        // Lua arrays start at 1, so row 0 is stored at index 1.
        lua_rawseti(L, -2, r + 1);
        continue;
      }
      // Comparing heights shows whether PushCSVValue pushed a key at all, and the same height
      // clears a rejected key off the stack.
      const int before = lua_gettop(L);
      PushCSVValue(L, key.Get(), r);
      // A key the table cannot hold (none, NaN) leaves that row out.
      if (lua_gettop(L) == before || lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1)))) {
        lua_settop(L, before);
        continue;
      }
      shape.Push(L, r);
      // The stack holds result, key and row table, so the result is at -3. When two rows share a
      // key, the later row replaces the earlier one.
      lua_rawset(L, -3);
    }
    return 1;
  } catch (const std::exception& e) {
    Debug::LogError(Format("LoadCSV error {0}", ExceptionText(e)));
    return 0;
  }
}

int Export2Lua::LoadCSVObject(lua_State* L) {
  try {
    std::optional<Loaded> t = Load(L);
    if (!t) return 0;
    // A table without rows comes back as a plain empty Lua table, not as an object. This is tested
    // before the key, so a wrong key name goes unnoticed here.
    if (t->doc->RowCount() == 0) {
      lua_newtable(L);
      return 1;
    }
    Ref<LuaCSVObject> o = MakeRef<LuaCSVObject>();
    o->Loader = t->doc;
    o->Name = t->name;
    if (!t->key.empty()) {
      o->KeyCol = t->doc->GetColumn(t->key);
      if (!o->KeyCol) return 0;
      o->Indexer = o->KeyCol->CreateIndexer();
      // Only a key column that yields no indexer needs a map, built here once by walking all rows.
      // Float keys are widened to double because GetCSVRow looks them up as doubles. Any other
      // type fills neither map, and its lookups find no row.
      if (!o->Indexer) {
        const CSVDocument::Column& k = *o->KeyCol;
        for (int32_t r = 0; r < t->doc->RowCount(); ++r) {
          if (k.Type() == VT::Float) o->DoubleKeys->Set(static_cast<double>(k.GetFloat(r)), r);
          else if (k.Type() == VT::String) o->StringKeys->Set(k.GetString(r), r);
        }
      }
    }
    KorvalithObject::pushValue(L, static_cast<Object*>(o.Get()));
    return 1;
  } catch (const std::exception& e) {
    Debug::LogError(Format("LoadCSVObject error {0}", ExceptionText(e)));
    return 0;
  }
}

// Returns true plus what PushRow leaves for the row, or false alone after a failure. With a key
// column, argument 2 is a key of that column's type; without one, it is a row number starting at
// 1.
int Export2Lua::GetCSVRow(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    const int top = lua_gettop(L);
    // Holds a copy of the message, so the traceback and logging can run after the catch block has
    // been left.
    std::string failure;
    try {
      Ref<LuaCSVObject> o;
      KorvalithObject::checkType(L, 1, o);
      if (!o) throw ArgumentNullException("csvObject");
      // Scripts can give an object another object's key column, index or maps: a null
      // part is a null reference and a row outside the table an error, never a wild read.
      auto missing = [] { return NullReferenceException("Object reference not set to an instance of an object."); };
      if (!o->Loader) throw missing();
      // -1 means no match. It is not an error: it passes the range check below and goes on to
      // PushRow.
      int32_t row = -1;
      if (const CSVDocument::Column* key = o->KeyCol.Get()) {
        const VT type = key->Type();
        if (IsIntegerType(type)) {
          const int64_t k = RawArgs::Check<int64_t>(L, 2);
          if (o->Indexer) row = o->Indexer->FindIndex(k);
        } else if (type == VT::String) {
          std::optional<std::string> k = RawArgs::Check<std::optional<std::string>>(L, 2);
          if (!k) throw ArgumentNullException("key");
          if (!o->StringKeys) throw missing();
          if (!o->StringKeys->TryGetValue(*k, row)) row = -1;
        } else if (type == VT::Float) {
          const double k = RawArgs::Check<double>(L, 2);
          if (!o->DoubleKeys) throw missing();
          if (!o->DoubleKeys->TryGetValue(k, row)) row = -1;
        }
        if (row < -1 || row >= o->Loader->RowCount())
          throw IndexOutOfRangeException("Index was outside the bounds of the array.");
      } else {
        const int64_t n = RawArgs::Check<int64_t>(L, 2);
        // Scripts count from 1. With 10 rows, 1 becomes row 0 and 10 becomes row 9, while 0 and 11
        // become -1. The range is tested in 64 bits, before the narrowing cast.
        row = n >= 1 && n <= o->Loader->RowCount() ? static_cast<int32_t>(n - 1) : -1;
      }
      lua_pushboolean(L, 1);
      o->PushRow(L, row);
      // Counts on PushRow leaving exactly one value above the boolean.
      return 2;
    } catch (const RawArgs::ArgError&) {
      throw;
    } catch (const std::exception& e) {
      failure = ExceptionText(e);
    }
    lua_settop(L, top);
    luaL_traceback(L, L, nullptr, 0);
    Debug::LogError(Format("GetCSVRow error {0}, {1}", failure, lua_tostring(L, -1)));
    // Removes the traceback text too, so that false is the only result.
    lua_settop(L, top);
    lua_pushboolean(L, 0);
    return 1;
  });
}

int Export2Lua::LoadCsvMap(lua_State* L) {
  // The table is taken from the last argument, so values passed before it do no harm.
  const int at = lua_gettop(L);
  if (at == 0 || !lua_istable(L, at)) return 0;
  std::vector<std::string> names;
  const int n = static_cast<int>(lua_objlen(L, at));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, at, i);
    // Entries that are neither text nor number are skipped. The pop below runs for those as well,
    // which keeps the stack level through the loop.
    if (std::optional<std::string> s = RawArgs::Text(L, -1)) names.push_back(std::move(*s));
    lua_pop(L, 1);
  }
  CsvLoaderManager::LoadCsv(std::move(names));
  return 0;
}

void Export2Lua::UnLoadCsvMap() { CsvLoaderManager::Unload(); }
void Export2Lua::StopLoadCsvMap() { CsvLoaderManager::StopLoadCsv(); }

// Comments and other non-element nodes are skipped rather than ending the walk.
int Export2Lua::GetGroupServers(lua_State* L) {
  const pugi::xml_document* doc = DataManager::serverListXml();
  if (!doc) return 0;
  pugi::xml_node root = doc->child("Servers");
  if (!root) return 0;
  // The result is an array of groups. Each group holds its XML attributes as texts plus a
  // "servers" array, whose entries hold the attributes of one server element.
  lua_newtable(L);
  auto pushAttributes = [L](const pugi::xml_node& n) {
    for (const pugi::xml_attribute& a : n.attributes()) {
      lua_pushstring(L, a.name());
      lua_pushstring(L, a.value());
      lua_rawset(L, -3);
    }
  };
  int group = 0;
  for (const pugi::xml_node& g : root.children("Group")) {
    lua_newtable(L);
    pushAttributes(g);
    // Set after the attributes, so an attribute that is itself named "servers" would be replaced
    // by the array.
    lua_pushstring(L, "servers");
    lua_newtable(L);
    int server = 0;
    for (const pugi::xml_node& s : g.children()) {
      if (s.type() != pugi::node_element) continue;
      lua_newtable(L);
      pushAttributes(s);
      // The counter moves only for elements, so the array has no gaps when a comment stands
      // between two servers.
      lua_rawseti(L, -2, ++server);
    }
    lua_rawset(L, -3);
    lua_rawseti(L, -2, ++group);
  }
  return 1;
}

}  // namespace OvyraExtend
