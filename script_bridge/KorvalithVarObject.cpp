/*
 * Serves script reads, writes and calls on engine objects by looking their members up in the type
 * registry at run time. init files two metatables: one sends indexing to luaIndex and luaNewIndex,
 * which branch on the key's Lua type into the index and newindex helpers; the other makes a
 * CSFunction callable through methodWrapper. Reading a method gives such a CSFunction around a
 * MethodWrapper, whose invoke picks an overload with matchType and only then converts the
 * arguments with checkVar. The helpers report failure by throwing, and the three entry points run
 * them inside Protect. Member tables are cached per class and shared by all lookups.
 */
#include "script_bridge/KorvalithVarObject.h"

#include <unordered_map>

#include "engine/core/Collections.h"
#include "engine/core/NumberCast.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using OvyraEngine::Box;
using OvyraEngine::DictionaryBase;
using OvyraEngine::Exception;
using OvyraEngine::Format;
using OvyraEngine::ListBase;
using OvyraEngine::MakeRef;
using OvyraEngine::MemberKind;
using OvyraEngine::TypeOf;

const Type* LuaClassObject::StaticType() {
  static const Type* t =
      Type::Register({"LuaClassObject", "Korvalith", OvyraEngine::kGameModule, Object::StaticType(), 0, nullptr});
  return t;
}

namespace {

using MemberTable = std::unordered_map<std::string, std::vector<const MemberInfo*>>;

// Members by name per class, built on the first lookup in the class and kept.
std::unordered_map<const Type*, MemberTable>& CachedMemberInfos() {
  static std::unordered_map<const Type*, MemberTable> m;
  return m;
}

// Walks from the class up to its root, so each name's list starts with the most derived member. If
// B derives from A and both publish "x", the list is B's x, then A's x, and callers that take
// front() get B's. A class's table isn't rebuilt, so members registered after its first lookup
// stay unseen.
const MemberTable& CollectTypeMembers(const Type* t) {
  auto& cache = CachedMemberInfos();
  auto it = cache.find(t);
  if (it != cache.end()) return it->second;
  MemberTable table;
  for (const Type* c = t; c; c = c->BaseType())
    for (const MemberInfo* m : c->DeclaredMembers())
      if (m->isPublic) table[m->name].push_back(m);  // only what the class publishes
  // References into an unordered_map survive later insertions, so the table returned here, and the
  // member lists handed out from it, stay valid while other classes are added. Erasing or
  // rebuilding entries would leave MethodWrapper::mis dangling.
  return cache.emplace(t, std::move(table)).first->second;
}

struct MethodWrapper {
  // Keeps the object alive as long as the script holds the callable. It may be a class handle,
  // which Instance turns into null at the call.
  Ref<Object> self;
  const std::vector<const MemberInfo*>* mis;
  int invoke(lua_State* L) const;
};

// A map that declares no key type counts as text-keyed, so names reach its entries too.
bool TextKeyed(const DictionaryBase* d) { return !d->KeyType() || d->KeyType() == TypeOf<std::string>(); }

// Boxes the number in the map's own key type: Int32 when none is declared, an EnumValue for an
// enum key, otherwise whatever changeType makes of it.
Ref<Object> IntKey(const DictionaryBase* d, int32_t i) {
  const Type* kt = d->KeyType();
  if (!kt) return Box(i);
  if (kt->IsEnum()) return MakeRef<OvyraEngine::EnumValue>(kt, i);
  return KorvalithObject::changeType(Box(i), kt);
}

Ref<Object> ValueFor(lua_State* L, const DictionaryBase* d, int p) {
  return d->ValueType() ? KorvalithObject::checkVar(L, p, d->ValueType()) : KorvalithObject::checkVar(L, p);
}

// The object and, for a class handle, no instance: statics are called on nothing.
Object* Instance(Object* o) { return dynamic_cast<LuaClassObject*>(o) ? nullptr : o; }

// Map entries come before members: with an entry "Count", reading Count gives the entry, not the
// property. A missing key or a null entry falls through to the member lookup, which throws if the
// name is unknown there too.
int indexString(lua_State* L, Object* o, const std::string& name) {
  if (auto* d = dynamic_cast<DictionaryBase*>(o); d && TextKeyed(d)) {
    Ref<Object> v;
    if (d->TryGet(Box(name), v) && v) {
      lua_pushboolean(L, 1);
      KorvalithObject::pushVar(L, v);
      return 2;
    }
  }
  const auto* mis = KorvalithVarObject::GetCacheMembers(KorvalithVarObject::getType(o), name);
  if (!mis) throw Exception("Can't find " + name);
  // The first member decides the kind. For a method the whole list goes into the wrapper, so
  // overloads and inherited versions remain candidates at the call.
  const MemberInfo* m = mis->front();
  switch (m->kind) {
    case MemberKind::Field:
    case MemberKind::Property: {
      if (!m->getter) throw OvyraEngine::ArgumentException("Property get method not found.");
      Ref<Object> v = m->getter(Instance(o));
      lua_pushboolean(L, 1);
      KorvalithObject::pushVar(L, v);
      return 2;
    }
    case MemberKind::Method: {
      // A new callable on every read.
      auto w = std::make_shared<MethodWrapper>(MethodWrapper{Ref<Object>(o), mis});
      // The lambda shares ownership of the wrapper, so self and the member list outlast this read.
      auto f = MakeRef<CSFunction>([w](lua_State* L) { return w->invoke(L); });
      lua_pushboolean(L, 1);
      KorvalithObject::pushObject(L, f.Get());
      return 2;
    }
    default:
      // Events, constructors, nested classes: nothing.
      return KorvalithObject::ok(L);
  }
}

int indexInt(lua_State* L, Object* o, int32_t i) {
  if (auto* list = dynamic_cast<ListBase*>(o)) {
    Ref<Object> v = list->GetItem(i);  // 0-based, as the list counts
    lua_pushboolean(L, 1);
    KorvalithObject::pushVar(L, v);
    return 2;
  }
  if (auto* d = dynamic_cast<DictionaryBase*>(o)) {
    Ref<Object> v;
    // The lookup's result is not checked: a number that is no key doesn't throw here, unlike an
    // unknown name in indexString.
    d->TryGet(IntKey(d, i), v);
    lua_pushboolean(L, 1);
    KorvalithObject::pushVar(L, v);
    return 2;
  }
  throw Exception(Format("{0} can't be indexed by number", o->GetType()->FullName()));
}

int indexObject(lua_State* L, Object* o, const Ref<Object>& key) {
  if (auto* d = dynamic_cast<DictionaryBase*>(o)) {
    Ref<Object> v;
    if (key) d->TryGet(key, v);
    lua_pushboolean(L, 1);
    KorvalithObject::pushVar(L, v);
    return 2;
  }
  throw Exception(Format("{0} can't be indexed by object", o->GetType()->FullName()));
}

// In a text-keyed map every name is stored as an entry, even one that matches a member: m.Count =
// 3 sets the entry "Count" and no setter runs.
int newindexString(lua_State* L, Object* o, const std::string& name) {
  if (auto* d = dynamic_cast<DictionaryBase*>(o); d && TextKeyed(d)) {
    d->Set(Box(name), ValueFor(L, d, 3));
    return KorvalithObject::ok(L);
  }
  const auto* mis = KorvalithVarObject::GetCacheMembers(KorvalithVarObject::getType(o), name);
  if (!mis) throw Exception("Can't find " + name);
  const MemberInfo* m = mis->front();
  switch (m->kind) {
    case MemberKind::Field:
    case MemberKind::Property:
      if (!m->setter) throw OvyraEngine::ArgumentException("Property set method not found.");
      // The value is converted before the setter is entered, so a conversion that throws leaves
      // the member as it was.
      m->setter(Instance(o), KorvalithObject::checkVar(L, 3, m->type));
      return KorvalithObject::ok(L);
    case MemberKind::Method: throw Exception("Method can't set");
    case MemberKind::Event: throw Exception("Event can't set");
    default: throw Exception("Can't find " + name);
  }
}

int newindexInt(lua_State* L, Object* o, int32_t i) {
  if (auto* list = dynamic_cast<ListBase*>(o)) {
    // Read by the slot's own kind first, then converted only if the list declares an element type.
    Ref<Object> v = KorvalithObject::checkVar(L, 3);
    if (list->ItemType()) v = KorvalithObject::changeType(v, list->ItemType());
    list->SetItem(i, v);
    return KorvalithObject::ok(L);
  }
  if (auto* d = dynamic_cast<DictionaryBase*>(o)) {
    d->Set(IntKey(d, i), ValueFor(L, d, 3));
    return KorvalithObject::ok(L);
  }
  // Nothing can take the value: say so rather than drop it.
  throw Exception(Format("{0} can't be indexed by number", o->GetType()->FullName()));
}

int newindexObject(lua_State* L, Object* o) {
  if (auto* d = dynamic_cast<DictionaryBase*>(o)) {
    Ref<Object> key = KorvalithObject::checkVar(L, 2);
    if (d->KeyType()) key = KorvalithObject::changeType(key, d->KeyType());
    d->Set(key, ValueFor(L, d, 3));
    return KorvalithObject::ok(L);
  }
  throw Exception(Format("{0} can't be indexed by object", o->GetType()->FullName()));
}

// Slot 1 holds the callable. Instance methods are called with a colon, so slot 2 is the object and
// arguments start at 3; statics start at 2. For obj:Move(1, 2) top is 4, and 4 - 3 + 1 = 2
// parameters are needed. Slot 2 is skipped rather than used: the call goes to the object the
// method was read from. The first match wins, own class before bases.
int MethodWrapper::invoke(lua_State* L) const {
  int top = lua_gettop(L);
  const MemberInfo* chosen = nullptr;
  int from = 0;
  for (const MemberInfo* m : *mis) {
    if (m->kind != MemberKind::Method) continue;
    int start = m->isStatic ? 2 : 3;
    // The count must be exact; an argument left out at the end rules the overload out.
    if (top - start + 1 != static_cast<int>(m->parameters.size())) continue;
    bool match = true;
    for (size_t i = 0; i < m->parameters.size() && match; ++i)
      match = KorvalithVarObject::matchType(L, start + static_cast<int>(i), m->parameters[i].type);
    if (match) {
      chosen = m;
      from = start;
      break;
    }
  }
  // Never guess: calling the first overload with unmatched arguments hides the mistake.
  if (!chosen) throw Exception("No matched override function to call");
  OvyraEngine::ObjectArgs args;
  args.reserve(chosen->parameters.size());
  for (size_t i = 0; i < chosen->parameters.size(); ++i)
    args.push_back(KorvalithVarObject::checkVar(L, from + static_cast<int>(i), chosen->parameters[i].type));
  Ref<Object> r = chosen->invoke(chosen->isStatic ? nullptr : Instance(self.Get()), args);
  if (!r) return KorvalithObject::ok(L);
  KorvalithObject::pushVar(L, r);
  return KorvalithObject::ok(L, 1);
}

}  // namespace

const Type* KorvalithVarObject::getType(Object* o) {
  if (auto* c = dynamic_cast<LuaClassObject*>(o)) return c->cls;
  return o->GetType();
}

const std::vector<const MemberInfo*>* KorvalithVarObject::GetCacheMembers(const Type* t, const std::string& name) {
  const MemberTable& table = CollectTypeMembers(t);
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

// Tests only the Lua kind, so numeric types aren't told apart: with F(int) and F(float), 3.5 fits
// both and the one listed first is called. The primitive, bool and string tests return early, so
// the switch sees just the remaining types. There nil fits only a parameter of type Object, and
// userdata fits any, its class not being compared here.
bool KorvalithVarObject::matchType(lua_State* L, int p, const Type* t) {
  int lt = lua_type(L, p);
  if (t->IsPrimitive() && t != TypeOf<bool>()) return lt == LUA_TNUMBER;
  if (t == TypeOf<bool>()) return lt == LUA_TBOOLEAN;
  if (t == TypeOf<std::string>()) return lt == LUA_TSTRING;
  switch (lt) {
    case LUA_TTABLE: return t == LuaTable::StaticType() || luaS_checkluatype(L, p, t->Name().c_str()) != 0;
    case LUA_TUSERDATA: return true;
    case LUA_TFUNCTION: return t == LuaFunction::StaticType() || t->BaseType() == OvyraEngine::MulticastDelegateRoot();
    default: return t == Object::StaticType();
  }
}

// A slot above the top gives null. Built-in types are recognised by namespace and name, then
// enums; the rest goes to KorvalithObject::checkVar. The casts to the small integer types keep the
// low bits: 300 for a Byte becomes 300 - 256 = 44.
Ref<Object> KorvalithVarObject::checkVar(lua_State* L, int p, const Type* t) {
  if (p > lua_gettop(L)) return nullptr;
  const std::string& n = t->Name();
  if (t->Namespace() == "Ovyra") {
    if (n == "String") {
      std::optional<std::string> s;
      KorvalithObject::checkType(L, p, s);
      return s ? Box(*s) : nullptr;
    }
    if (n == "Decimal") return Box(OvyraEngine::Decimal::FromDouble(KorvalithObject::CheckNumber(L, p)));
    // Truncated toward zero; NaN gives 0 and out-of-range numbers the nearest end.
    if (n == "Int64") return Box(KorvalithObject::TruncSaturate(KorvalithObject::CheckNumber(L, p)));
    if (n == "UInt64") {
      uint64_t v = 0;
      KorvalithObject::checkType(L, p, v);
      return Box(v);
    }
    if (n == "Int32") return Box(static_cast<int32_t>(KorvalithObject::CheckInteger(L, p)));
    if (n == "UInt32") return Box(static_cast<uint32_t>(KorvalithObject::CheckInteger(L, p)));
    if (n == "Int16") return Box(static_cast<int16_t>(KorvalithObject::CheckInteger(L, p)));
    if (n == "UInt16") return Box(static_cast<uint16_t>(KorvalithObject::CheckInteger(L, p)));
    if (n == "Byte") return Box(static_cast<uint8_t>(KorvalithObject::CheckInteger(L, p)));
    if (n == "Single") return Box(OvyraEngine::NarrowToFloat(KorvalithObject::CheckNumber(L, p)));
    if (n == "Double") return Box(KorvalithObject::CheckNumber(L, p));
    // Follows Lua's truth rule: nil and false give false, anything else true, the number 0
    // included.
    if (n == "Boolean") return Box(lua_toboolean(L, p) != 0);
  }
  if (t->IsEnum()) return MakeRef<OvyraEngine::EnumValue>(t, static_cast<int32_t>(KorvalithObject::CheckInteger(L, p)));
  return KorvalithObject::checkVar(L, p, t);
}

// Each lua_setfield pops the value it stores, and the last one for each table pops the table
// itself into the registry, so the stack ends as it began.
void KorvalithVarObject::init(lua_State* L) {
  lua_newtable(L);
  KorvalithState::pushcsfunction(L, &luaIndex);
  lua_setfield(L, -2, "__index");
  KorvalithState::pushcsfunction(L, &luaNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &KorvalithObject::luaGC);
  lua_setfield(L, -2, "__gc");
  lua_setfield(L, LUA_REGISTRYINDEX, "SsSVarObject");

  lua_newtable(L);
  KorvalithState::pushcsfunction(L, &methodWrapper);
  lua_setfield(L, -2, "__call");
  lua_pushcfunction(L, &KorvalithObject::luaGC);
  lua_setfield(L, -2, "__gc");
  lua_setfield(L, LUA_REGISTRYINDEX, ObjectCache::getAQName(CSFunction::StaticType()).c_str());
}

int KorvalithVarObject::luaIndex(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Object* o = KorvalithObject::checkSelf(L);
    // Branches on the actual type, so the text "1" is looked up as a name, not as a number.
    // Booleans, tables and userdata take the object path.
    switch (lua_type(L, 2)) {
      case LUA_TNUMBER: return indexInt(L, o, static_cast<int32_t>(KorvalithObject::CheckInteger(L, 2)));
      case LUA_TSTRING: return indexString(L, o, lua_tostring(L, 2));
      default: return indexObject(L, o, Ref<Object>(KorvalithObject::checkObj(L, 2)));
    }
  });
}

int KorvalithVarObject::luaNewIndex(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Object* o = KorvalithObject::checkSelf(L);
    switch (lua_type(L, 2)) {
      case LUA_TNUMBER: return newindexInt(L, o, static_cast<int32_t>(KorvalithObject::CheckInteger(L, 2)));
      case LUA_TSTRING: return newindexString(L, o, lua_tostring(L, 2));
      default: return newindexObject(L, o);
    }
  });
}

int KorvalithVarObject::methodWrapper(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Object* o = KorvalithObject::checkObj(L, 1);
    auto* f = dynamic_cast<CSFunction*>(o);
    if (!f) {
      throw OvyraEngine::InvalidCastException("Unable to cast object of type '" +
                                              (o ? o->GetType()->FullName() : std::string("null")) +
                                              "' to type 'Korvalith.LuaCSFunction'.");
    }
    Ref<Object> keep(f);  // the call may drop the script's last reference
    return f->fn(L);
  });
}

}  // namespace Korvalith
