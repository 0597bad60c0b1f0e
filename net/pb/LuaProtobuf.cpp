/*
 * Gives Lua scripts the globals parser and protobuf: schema text registered at run time becomes
 * message types, and script tables are encoded to and decoded from the protobuf wire format
 * through reflection. Open ties the script functions to one shared PbState, so a type has to be
 * registered before encode or decode can find it by name. Encoder walks a message's fields and
 * pulls their values out of a table; Decoder walks a parsed message and builds a table. Both stop
 * at the first failure and return false, which the Lua-facing functions turn into a script error
 * when encoding, or into nil and a message when decoding.
 */
#include "net/pb/LuaProtobuf.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/common.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

namespace OvyraExtend::Game::LuaPb {

namespace pb = google::protobuf;
using OvyraEngine::Debug;

namespace {

// Deeper than any message a script builds; guards against tables that contain themselves.
constexpr int kMaxDepth = 64;

// Shared by the three script functions of one Open call. The order of pool and factory matters:
// the factory is built on the pool's address and its prototypes refer to the pool's descriptors,
// so it has to be destroyed first, which reverse member order ensures.
struct PbState {
  // Holds only texts that the pool has accepted; RegisterText compares against it to tell a
  // harmless repeat from a conflicting definition.
  std::unordered_map<std::string, std::string> texts;  // file name -> its registered text
  pb::DescriptorPool pool;
  pb::DynamicMessageFactory factory{&pool};
};

// Registry key of the metatable that carries __gc for the state userdata.
const char* const kStateMeta = "OvyraExtend.LuaPb.State";

// Works only inside a closure made by Open, which stores the state userdata as upvalue 1. That
// upvalue also keeps the userdata from being collected while any of the functions is still
// reachable.
PbState* GetState(lua_State* L) {
  return *static_cast<PbState**>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Finalizer of the userdata made in Open. The pointer is cleared after the delete, so running it
// again would delete null, which does nothing.
int StateGc(lua_State* L) {
  auto** p = static_cast<PbState**>(lua_touserdata(L, 1));
  delete *p;
  *p = nullptr;
  return 0;
}

// Installed for the whole process by Open. Fatal messages rank above errors and are logged as
// errors too; levels below warning are dropped.
void LogFromProtobuf(pb::LogLevel level, const char* file, int line, const std::string& message) {
  std::string text = fmt::format("protobuf: {} ({}:{})", message, file, line);
  if (level >= pb::LOGLEVEL_ERROR)
    Debug::LogError(text);
  else if (level == pb::LOGLEVEL_WARNING)
    Debug::LogWarning(text);
}

// ---- .proto text ------------------------------------------------------------------

class TextErrors : public pb::io::ErrorCollector {
 public:
  std::string text;
  void AddError(int line, pb::io::ColumnNumber column, const std::string& message) override {
    if (!text.empty()) text += "; ";
    text += fmt::format("{}:{}: {}", line + 1, column + 1, message);
  }
};

// Collects what the pool rejects after the syntax was fine, such as unresolved types or clashing
// names. The file name argument is ignored because RegisterText puts the name in front of the text
// itself.
class PoolErrors : public pb::DescriptorPool::ErrorCollector {
 public:
  std::string text;
  void AddError(const std::string&, const std::string& element, const pb::Message*, ErrorLocation,
                const std::string& message) override {
    if (!text.empty()) text += "; ";
    text += fmt::format("{}: {}", element, message);
  }
};

// libprotobuf's parser recurses once per nested block; deep text would overflow the stack.
constexpr int kMaxNesting = 64;

// The deepest nesting of {} and <> blocks outside strings and comments.
int NestingDepth(std::string_view t) {
  // For "message A { message B { } }" deepest ends at 2. Angle brackets count as well, so a
  // map<...> field adds one level while it is open.
  int depth = 0, deepest = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"' || c == '\'') {
      // Skips to the closing quote, stepping over the character after a backslash so that an
      // escaped quote does not end the string. The outer loop's ++i then moves past the closing
      // quote.
      for (++i; i < t.size() && t[i] != c; ++i)
        if (t[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      // Lands on the '/' of the closing mark, and the outer ++i steps past it. An unclosed comment
      // swallows the rest of the text.
      i = end == std::string_view::npos ? t.size() : end + 1;
    } else if (c == '{' || c == '<') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == '>') && depth > 0) {
      // A closer without an opener is ignored, since the test on depth keeps the count from going
      // below zero.
      --depth;
    }
  }
  return deepest;
}

// Checks the text, parses it into a FileDescriptorProto and builds that into the pool. On failure
// it returns false with err filled and leaves texts unchanged. Imports resolve only against files
// already in this pool, so a script has to register a file's imports before the file itself.
bool RegisterText(PbState& st, const char* data, size_t len, const std::string& name, std::string& err) {
  // Scripts reloading their definitions register the same files again.
  if (auto it = st.texts.find(name); it != st.texts.end()) {
    if (it->second == std::string_view(data, len)) return true;
    err = fmt::format("parser.register_text: {}: already registered with other definitions", name);
    return false;
  }
  // ArrayInputStream takes its size as an int, so the limit has to hold before the cast below.
  if (len > static_cast<size_t>(INT32_MAX)) {
    err = fmt::format("parser.register_text: {}: the text is too large", name);
    return false;
  }
  // Has to run before the parser, because the parser's recursion is what the limit protects.
  if (int depth = NestingDepth(std::string_view(data, len)); depth > kMaxNesting) {
    err = fmt::format("parser.register_text: {}: blocks nested {} deep, more than {}", name, depth, kMaxNesting);
    return false;
  }
  pb::io::ArrayInputStream input(data, static_cast<int>(len));
  TextErrors textErrors;
  pb::io::Tokenizer tokenizer(&input, &textErrors);
  pb::compiler::Parser parser;
  parser.RecordErrorsTo(&textErrors);
  pb::FileDescriptorProto file;
  if (!parser.Parse(&tokenizer, &file) || !textErrors.text.empty()) {
    err = fmt::format("parser.register_text: {}: {}", name, textErrors.text);
    return false;
  }
  // The parser does not set the name. The pool needs it, and other files' import lines have to
  // match it exactly.
  file.set_name(name);
  PoolErrors poolErrors;
  if (!st.pool.BuildFileCollectingErrors(file, &poolErrors)) {
    err = fmt::format("parser.register_text: {}: {}", name, poolErrors.text);
    return false;
  }
  // Recorded only after the pool accepted the file, so a rejected text can be corrected and
  // registered again under the same name.
  st.texts.emplace(name, std::string(data, len));
  return true;
}

// Script call: register_text(text, name) returns true or raises an error. Both arguments must be
// real strings; a number is not converted.
int RegisterTextFn(lua_State* L) {
  // Kept outside the inner block because lua_error may leave by longjmp, which skips C++
  // destructors. The block ends first, so its strings are destroyed, and the message survives as a
  // Lua string on top of the stack.
  bool ok;
  {
    std::string name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    std::string err;
    if (lua_type(L, 1) != LUA_TSTRING) {
      err = fmt::format("parser.register_text: no definition text for '{}'", name);
      ok = false;
    } else if (name.empty()) {
      err = "parser.register_text: a file name is needed";
      ok = false;
    } else {
      size_t len = 0;
      const char* data = lua_tolstring(L, 1, &len);
      ok = RegisterText(*GetState(L), data, len, name, err);
    }
    if (!ok) lua_pushlstring(L, err.data(), err.size());
  }
  if (!ok) return lua_error(L);
  lua_pushboolean(L, 1);
  return 1;
}

// ---- script table -> message ---------------------------------------------------------

struct Encoder {
  // Each idx passed between the methods must be an absolute stack position, because values are
  // pushed while it is in use and a relative index would then point elsewhere.
  lua_State* L;
  std::string err;

  // Leaves the stack alone; the value at idx has to be still there, since its type name goes into
  // the message.
  bool Fail(const pb::FieldDescriptor* f, const char* what, int idx) {
    err = fmt::format("{}: {}, got {}", f->full_name(), what, luaL_typename(L, idx));
    return false;
  }

  template <class T>
  bool Integer(const pb::FieldDescriptor* f, int idx, T& out) {
    if (lua_type(L, idx) != LUA_TNUMBER) return Fail(f, "number expected", idx);
    double v = lua_tonumber(L, idx);
    // The upper bound is exclusive. For int32, hi is 2147483648, so 2147483647 passes and
    // 2147483648 fails. For 64-bit types the maximum already rounds up to 2^63 or 2^64 as a
    // double, and adding 1.0 changes nothing.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    // 2^63 and 2^64 are what the 64-bit maxima read as in a script number: they stand for them.
    if (sizeof(T) == 8 && v == hi) {
      out = std::numeric_limits<T>::max();
      return true;
    }
    // The comparison is written as a negated equality so that NaN, which equals nothing, is
    // refused too. 1.5 fails because its floor is 1; infinities fail the range test.
    if (!(v == std::floor(v)) || v < lo || v >= hi) {
      err = fmt::format("{}: {} is not a whole number in the field's range", f->full_name(), v);
      return false;
    }
    out = static_cast<T>(v);
    return true;
  }

  // Sets (or adds, for repeated fields) the value at idx into field f of m.
  bool Value(pb::Message* m, const pb::FieldDescriptor* f, int idx, bool add, int depth) {
    const pb::Reflection* r = m->GetReflection();
    using CT = pb::FieldDescriptor::CppType;
    switch (f->cpp_type()) {
      case CT::CPPTYPE_INT32: {
        int32_t v = 0;
        if (!Integer(f, idx, v)) return false;
        add ? r->AddInt32(m, f, v) : r->SetInt32(m, f, v);
        return true;
      }
      case CT::CPPTYPE_INT64: {
        int64_t v = 0;
        if (!Integer(f, idx, v)) return false;
        add ? r->AddInt64(m, f, v) : r->SetInt64(m, f, v);
        return true;
      }
      case CT::CPPTYPE_UINT32: {
        uint32_t v = 0;
        if (!Integer(f, idx, v)) return false;
        add ? r->AddUInt32(m, f, v) : r->SetUInt32(m, f, v);
        return true;
      }
      case CT::CPPTYPE_UINT64: {
        uint64_t v = 0;
        if (!Integer(f, idx, v)) return false;
        add ? r->AddUInt64(m, f, v) : r->SetUInt64(m, f, v);
        return true;
      }
      case CT::CPPTYPE_DOUBLE:
      case CT::CPPTYPE_FLOAT: {
        if (lua_type(L, idx) != LUA_TNUMBER) return Fail(f, "number expected", idx);
        double v = lua_tonumber(L, idx);
        if (f->cpp_type() == CT::CPPTYPE_DOUBLE)
          add ? r->AddDouble(m, f, v) : r->SetDouble(m, f, v);
        else
          add ? r->AddFloat(m, f, static_cast<float>(v)) : r->SetFloat(m, f, static_cast<float>(v));
        return true;
      }
      case CT::CPPTYPE_BOOL: {
        // No truthiness: 0, 1 or "true" are refused rather than converted.
        if (lua_type(L, idx) != LUA_TBOOLEAN) return Fail(f, "boolean expected", idx);
        bool v = lua_toboolean(L, idx) != 0;
        add ? r->AddBool(m, f, v) : r->SetBool(m, f, v);
        return true;
      }
      case CT::CPPTYPE_STRING: {
        int t = lua_type(L, idx);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) return Fail(f, "string expected", idx);
        // A copy, so that a number key of a map being traversed is not converted in place.
        lua_pushvalue(L, idx);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string v(s, len);
        lua_pop(L, 1);
        // Bytes fields share CPPTYPE_STRING, so the declared type decides. Only proto3 string
        // fields are checked here; bytes and proto2 strings take any content.
        if (f->type() == pb::FieldDescriptor::TYPE_STRING && f->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 &&
            !pb::internal::IsStructurallyValidUTF8(v.data(), static_cast<int>(v.size()))) {
          err = fmt::format("{}: text is not valid UTF-8 (use a bytes field for raw bytes)", f->full_name());
          return false;
        }
        add ? r->AddString(m, f, std::move(v)) : r->SetString(m, f, std::move(v));
        return true;
      }
      case CT::CPPTYPE_ENUM: {
        const pb::EnumDescriptor* e = f->enum_type();
        int number = 0;
        // A string is always looked up as a value name, so "1" is not read as the number 1.
        if (lua_type(L, idx) == LUA_TSTRING) {
          const pb::EnumValueDescriptor* ev = e->FindValueByName(lua_tostring(L, idx));
          if (!ev) {
            err = fmt::format("{}: '{}' is not a value of {}", f->full_name(), lua_tostring(L, idx), e->full_name());
            return false;
          }
          number = ev->number();
        } else {
          if (!Integer(f, idx, number)) return false;
          // Proto2 enumerations are closed and accept only declared numbers; proto3 ones are open,
          // so an unknown number passes through.
          if (e->file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO2 && !e->FindValueByNumber(number)) {
            err = fmt::format("{}: {} is not a value of {}", f->full_name(), number, e->full_name());
            return false;
          }
        }
        add ? r->AddEnumValue(m, f, number) : r->SetEnumValue(m, f, number);
        return true;
      }
      case CT::CPPTYPE_MESSAGE: {
        if (lua_type(L, idx) != LUA_TTABLE) return Fail(f, "table expected", idx);
        // MutableMessage creates the submessage at once, so an empty table still marks the field
        // as present.
        pb::Message* sub = add ? r->AddMessage(m, f) : r->MutableMessage(m, f);
        return Message(sub, idx, depth + 1);
      }
    }
    return Fail(f, "unsupported field type", idx);
  }

  bool Repeated(pb::Message* m, const pb::FieldDescriptor* f, int idx, int depth) {
    if (lua_type(L, idx) != LUA_TTABLE) return Fail(f, "table expected", idx);
    if (f->is_map()) {
      // Reflection presents a map as repeated entry messages with a key and a value field, so each
      // table pair is added as one entry.
      const pb::Descriptor* entry = f->message_type();
      lua_pushnil(L);
      while (lua_next(L, idx)) {
        int top = lua_gettop(L);
        pb::Message* e = m->GetReflection()->AddMessage(m, f);
        // lua_next leaves the key at top - 1 and the value at top. Value must not alter the key's
        // type, or the next lua_next call would fail.
        if (!Value(e, entry->map_key(), top - 1, false, depth) || !Value(e, entry->map_value(), top, false, depth)) {
          lua_pop(L, 2);
          return false;
        }
        // Pops only the value; the key stays as the starting point for the next lua_next.
        lua_pop(L, 1);
      }
      return true;
    }
    // Reads only elements 1 to n: {10, 20, x = 1} gives 10 and 20. A nil hole within that range is
    // not skipped; it fails the element's type check. Metamethods are not consulted, as the reads
    // are raw.
    int n = static_cast<int>(lua_objlen(L, idx));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, idx, i);
      bool ok = Value(m, f, lua_gettop(L), true, depth);
      lua_pop(L, 1);
      if (!ok) return false;
    }
    return true;
  }

  // Fields are read by name; keys of the table that name no field are ignored.
  bool Message(pb::Message* m, int idx, int depth) {
    const pb::Descriptor* d = m->GetDescriptor();
    // The outermost table has depth 0 and each nested message adds one, so depth 64 is still
    // accepted and 65 fails. A table that contains itself ends here too.
    if (depth > kMaxDepth) {
      err = fmt::format("{}: tables nested deeper than {}", d->full_name(), kMaxDepth);
      return false;
    }
    // Reserved again at each level, since C functions start with limited stack space. One level
    // holds few values: a field, a map key and value, and the string copy.
    if (!lua_checkstack(L, 8)) {
      err = fmt::format("{}: out of script stack", d->full_name());
      return false;
    }
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      lua_pushlstring(L, f->name().data(), f->name().size());
      lua_rawget(L, idx);
      int top = lua_gettop(L);
      // A nil field stays unset; a missing required one is caught later by EncodeFn. Fields are
      // visited in declaration order, and setting a oneof member clears its siblings, so if the
      // table fills two, the later-declared one is kept.
      bool ok = lua_isnil(L, top) || (f->is_repeated() ? Repeated(m, f, top, depth) : Value(m, f, top, false, depth));
      lua_pop(L, 1);
      if (!ok) return false;
    }
    return true;
  }
};

// Returns null with err filled, or the descriptor with err untouched; DecodeFn relies on that by
// testing err alone. The name is the full one including its package, such as "pkg.Msg".
const pb::Descriptor* FindType(PbState& st, lua_State* L, const char* fn, std::string& err) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    err = fmt::format("{}: message type name expected, got {}", fn, luaL_typename(L, 1));
    return nullptr;
  }
  const pb::Descriptor* d = st.pool.FindMessageTypeByName(lua_tostring(L, 1));
  if (!d) err = fmt::format("{}: unknown message type '{}'", fn, lua_tostring(L, 1));
  return d;
}

// Script call: encode(typeName, table) returns the bytes as a string or raises an error. The inner
// block ends before lua_error for the same reason as in RegisterTextFn.
int EncodeFn(lua_State* L) {
  bool ok = false;
  {
    PbState& st = *GetState(L);
    std::string err;
    std::string out;
    if (const pb::Descriptor* d = FindType(st, L, "protobuf.encode", err)) {
      if (lua_type(L, 2) != LUA_TTABLE) {
        err = fmt::format("protobuf.encode: table expected for {}, got {}", d->full_name(), luaL_typename(L, 2));
      } else {
        std::unique_ptr<pb::Message> m(st.factory.GetPrototype(d)->New());
        Encoder enc{L, {}};
        if (!enc.Message(m.get(), 2, 0)) {
          err = "protobuf.encode: " + enc.err;
        } else if (!m->IsInitialized()) {
          err = fmt::format("protobuf.encode: {}: required fields missing: {}", d->full_name(),
                            m->InitializationErrorString());
        } else if (!m->SerializeToString(&out)) {
          err = fmt::format("protobuf.encode: {} could not be serialised", d->full_name());
        } else {
          ok = true;
        }
      }
    }
    if (ok)
      lua_pushlstring(L, out.data(), out.size());
    else
      lua_pushlstring(L, err.data(), err.size());
  }
  if (!ok) return lua_error(L);
  return 1;
}

// ---- message -> script table ---------------------------------------------------------

struct Decoder {
  // On success each method leaves exactly one new value on the stack. After a failure, half-built
  // tables may remain there, and DecodeFn clears them.
  lua_State* L;
  std::string err;

  void Enum(const pb::EnumDescriptor* e, int number) {
    if (const pb::EnumValueDescriptor* ev = e->FindValueByNumber(number))
      lua_pushlstring(L, ev->name().data(), ev->name().size());
    else
      lua_pushnumber(L, number);  // an open enumeration may carry values this side does not know
  }

  bool Single(const pb::Message& m, const pb::FieldDescriptor* f, int depth) {
    const pb::Reflection* r = m.GetReflection();
    using CT = pb::FieldDescriptor::CppType;
    switch (f->cpp_type()) {
      case CT::CPPTYPE_INT32: lua_pushnumber(L, r->GetInt32(m, f)); return true;
      // A script number is normally a double, so 64-bit values beyond 2^53 may be rounded:
      // 9007199254740993 reads as 9007199254740992. The int64 maximum reads as 2^63, which
      // Encoder::Integer maps back to the maximum.
      case CT::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetInt64(m, f))); return true;
      case CT::CPPTYPE_UINT32: lua_pushnumber(L, r->GetUInt32(m, f)); return true;
      case CT::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetUInt64(m, f))); return true;
      case CT::CPPTYPE_DOUBLE: lua_pushnumber(L, r->GetDouble(m, f)); return true;
      case CT::CPPTYPE_FLOAT: lua_pushnumber(L, r->GetFloat(m, f)); return true;
      case CT::CPPTYPE_BOOL: lua_pushboolean(L, r->GetBool(m, f)); return true;
      case CT::CPPTYPE_ENUM: Enum(f->enum_type(), r->GetEnumValue(m, f)); return true;
      case CT::CPPTYPE_STRING: {
        // The reference may point into the message or into scratch, so scratch has to live until
        // Lua has copied the bytes.
        std::string scratch;
        const std::string& s = r->GetStringReference(m, f, &scratch);
        lua_pushlstring(L, s.data(), s.size());
        return true;
      }
      case CT::CPPTYPE_MESSAGE: return Message(r->GetMessage(m, f), depth + 1);
    }
    return false;
  }

  // Counterpart of Single for one element of a repeated field; i counts from zero, as reflection
  // does.
  bool Element(const pb::Message& m, const pb::FieldDescriptor* f, int i, int depth) {
    const pb::Reflection* r = m.GetReflection();
    using CT = pb::FieldDescriptor::CppType;
    switch (f->cpp_type()) {
      case CT::CPPTYPE_INT32: lua_pushnumber(L, r->GetRepeatedInt32(m, f, i)); return true;
      case CT::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetRepeatedInt64(m, f, i))); return true;
      case CT::CPPTYPE_UINT32: lua_pushnumber(L, r->GetRepeatedUInt32(m, f, i)); return true;
      case CT::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetRepeatedUInt64(m, f, i))); return true;
      case CT::CPPTYPE_DOUBLE: lua_pushnumber(L, r->GetRepeatedDouble(m, f, i)); return true;
      case CT::CPPTYPE_FLOAT: lua_pushnumber(L, r->GetRepeatedFloat(m, f, i)); return true;
      case CT::CPPTYPE_BOOL: lua_pushboolean(L, r->GetRepeatedBool(m, f, i)); return true;
      case CT::CPPTYPE_ENUM: Enum(f->enum_type(), r->GetRepeatedEnumValue(m, f, i)); return true;
      case CT::CPPTYPE_STRING: {
        std::string scratch;
        const std::string& s = r->GetRepeatedStringReference(m, f, i, &scratch);
        lua_pushlstring(L, s.data(), s.size());
        return true;
      }
      case CT::CPPTYPE_MESSAGE: return Message(r->GetRepeatedMessage(m, f, i), depth + 1);
    }
    return false;
  }

  bool Repeated(const pb::Message& m, const pb::FieldDescriptor* f, int depth) {
    const pb::Reflection* r = m.GetReflection();
    int n = r->FieldSize(m, f);
    // Sizes the array part for lists and the hash part for maps. An empty field still gives an
    // empty table.
    lua_createtable(L, f->is_map() ? 0 : n, f->is_map() ? n : 0);
    for (int i = 0; i < n; ++i) {
      if (f->is_map()) {
        const pb::Message& e = r->GetRepeatedMessage(m, f, i);
        const pb::Descriptor* ed = f->message_type();
        if (!Single(e, ed->map_key(), depth) || !Single(e, ed->map_value(), depth)) return false;
        // The key lies below the value, as lua_rawset expects; it pops both and leaves the table
        // on top.
        lua_rawset(L, -3);
      } else {
        if (!Element(m, f, i, depth)) return false;
        // Lua lists start at 1, so element 0 goes to index 1.
        lua_rawseti(L, -2, i + 1);
      }
    }
    return true;
  }

  // Scalars read as their value even when unset, so scripts see defaults; unset messages
  // and unset members of a oneof are left out.
  bool Message(const pb::Message& m, int depth) {
    const pb::Descriptor* d = m.GetDescriptor();
    if (depth > kMaxDepth) {
      err = fmt::format("{}: messages nested deeper than {}", d->full_name(), kMaxDepth);
      return false;
    }
    if (!lua_checkstack(L, 8)) {
      err = fmt::format("{}: out of script stack", d->full_name());
      return false;
    }
    const pb::Reflection* r = m.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
      const pb::FieldDescriptor* f = d->field(i);
      // The is_repeated test has to come first, because HasField may not be called on a repeated
      // field. real_containing_oneof leaves out the synthetic oneof behind a proto3 optional, so
      // an unset optional scalar still reads as its default.
      bool present = f->is_repeated() || r->HasField(m, f) ||
                     (f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE && !f->real_containing_oneof());
      if (!present) continue;
      lua_pushlstring(L, f->name().data(), f->name().size());
      if (!(f->is_repeated() ? Repeated(m, f, depth) : Single(m, f, depth))) return false;
      lua_rawset(L, -3);
    }
    return true;
  }
};

// Script call: decode(typeName, bytes). Wrong arguments or an unknown type raise an error;
// undecodable bytes return nil and a message; otherwise the table is returned. results stays 0
// only in the error case, with the message on top of the stack.
int DecodeFn(lua_State* L) {
  int top = lua_gettop(L);
  int results = 0;
  {
    PbState& st = *GetState(L);
    std::string err;
    const pb::Descriptor* d = FindType(st, L, "protobuf.decode", err);
    if (d && lua_type(L, 2) != LUA_TSTRING)
      err = fmt::format("protobuf.decode: encoded bytes expected for {}, got {}", d->full_name(), luaL_typename(L, 2));
    if (!err.empty()) {
      lua_pushlstring(L, err.data(), err.size());
    } else {
      size_t len = 0;
      const char* data = lua_tolstring(L, 2, &len);
      std::unique_ptr<pb::Message> m(st.factory.GetPrototype(d)->New());
      // Outside input: bad bytes are an answer, not a script error.
      if (len > static_cast<size_t>(std::numeric_limits<int>::max()) ||
          !m->ParseFromArray(data, static_cast<int>(len))) {
        // ParseFromArray also fails when a proto2 required field is missing, so that case ends
        // here as well.
        lua_pushnil(L);
        std::string msg = fmt::format("protobuf.decode: bytes are not a valid {}", d->full_name());
        lua_pushlstring(L, msg.data(), msg.size());
        results = 2;
      } else {
        Decoder dec{L, {}};
        if (dec.Message(*m, 0)) {
          results = 1;
        } else {
          // Drops whatever the failed walk left behind, which also frees stack slots for the two
          // results.
          lua_settop(L, top);
          lua_pushnil(L);
          std::string msg = "protobuf.decode: " + dec.err;
          lua_pushlstring(L, msg.data(), msg.size());
          results = 2;
        }
      }
    }
  }
  if (results == 0) return lua_error(L);
  return results;
}

}  // namespace

// Call once per Lua state. Each further call would create a fresh, empty PbState and replace both
// globals, so earlier registrations would not be visible through the new functions. The Lua stack
// ends as it began.
void Open(lua_State* L) {
  static std::once_flag logOnce;
  // The log handler is global to libprotobuf, so it is installed once however many Lua states are
  // opened.
  std::call_once(logOnce, [] { pb::SetLogHandler(&LogFromProtobuf); });

  auto** ud = static_cast<PbState**>(lua_newuserdata(L, sizeof(PbState*)));
  *ud = new PbState();
  // Nonzero only when the metatable is new in this Lua state, so __gc is set once; either way the
  // metatable is left on the stack for lua_setmetatable.
  if (luaL_newmetatable(L, kStateMeta)) {
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  // An absolute index, because the tables pushed below would shift a relative one.
  int state = lua_gettop(L);

  lua_newtable(L);
  // Each closure gets its own copy of the same userdata reference, so types registered through
  // parser are visible to encode and decode.
  lua_pushvalue(L, state);
  lua_pushcclosure(L, EncodeFn, 1);
  lua_setfield(L, -2, "encode");
  lua_pushvalue(L, state);
  lua_pushcclosure(L, DecodeFn, 1);
  lua_setfield(L, -2, "decode");
  lua_setglobal(L, "protobuf");

  lua_newtable(L);
  lua_pushvalue(L, state);
  lua_pushcclosure(L, RegisterTextFn, 1);
  lua_setfield(L, -2, "register_text");
  lua_setglobal(L, "parser");

  // Removes the userdata from the stack; from here on only the closures' upvalues keep it alive.
  lua_pop(L, 1);
}

}  // namespace OvyraExtend::Game::LuaPb
