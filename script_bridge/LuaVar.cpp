/*
 * Holds script values by registry number, gives the numbers back through the state's release
 * queue, and calls or reads the values over the Lua stack. A number of 0 means nothing is held,
 * and disposal sets it so that each hold is released once. Calls place an error handler, the
 * function and its arguments, run protected and convert the results. Equality, calls and
 * enumeration rely on exact stack positions, so pushes and pops must stay balanced.
 */
#include "script_bridge/LuaVar.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithObject.h"

namespace Korvalith {

using OvyraEngine::Exception;
using OvyraEngine::kGameModule;

const Type* LuaVar::StaticType() {
  static const Type* t = Type::Register({"LuaVar", "Korvalith", kGameModule, Object::StaticType(), 0, nullptr});
  return t;
}
const Type* LuaFunction::StaticType() {
  static const Type* t = Type::Register({"LuaFunction", "Korvalith", kGameModule, LuaVar::StaticType(), 0, nullptr});
  return t;
}
const Type* LuaDelegate::StaticType() {
  static const Type* t = Type::Register({"LuaDelegate", "Korvalith", kGameModule, LuaFunction::StaticType(), 0, nullptr});
  return t;
}
const Type* LuaThread::StaticType() {
  static const Type* t = Type::Register({"LuaThread", "Korvalith", kGameModule, LuaVar::StaticType(), 0, nullptr});
  return t;
}
const Type* LuaTable::StaticType() {
  static const Type* t = Type::Register({"LuaTable", "Korvalith", kGameModule, LuaVar::StaticType(), 0, nullptr});
  return t;
}

void Logger::LogWarning(const std::string& text) { OvyraEngine::Debug::LogWarning(text); }
void Logger::LogError(const std::string& text) { OvyraEngine::Debug::LogError(text); }

// ---- LuaVar

LuaVar::LuaVar(lua_State* L, int ref) : state_(KorvalithState::get(L)), valueref_(ref) {}

// Virtual dispatch no longer reaches a derived class here. A LuaDelegate has already disposed
// itself and zeroed its number, so for it this does nothing.
LuaVar::~LuaVar() { LuaVar::Dispose(false); }

lua_State* LuaVar::L() const {
  if (!state_) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
  return state_->L();
}

void LuaVar::unrefAction(lua_State* L, int r) { luaL_unref(L, LUA_REGISTRYINDEX, r); }

void LuaVar::Dispose(bool) {
  if (valueref_ == 0) return;
  // Only the action and the number are handed over, so the release can run after this object is
  // gone.
  if (state_) state_->gcRef(&unrefAction, valueref_);
  valueref_ = 0;
}

namespace {
// The two values on the stack under the script's ==; run protected, since an "__eq" is
// script code that may raise.
int ScriptEqual(lua_State* L) {
  lua_pushboolean(L, lua_equal(L, 1, 2));
  return 1;
}
}  // namespace

bool LuaVar::Equals(const LuaVar* a, const LuaVar* b) {
  if (!a || !b) return a == b;
  lua_State* L = a->L();
  a->push(L);
  b->push(L);
  // Only two values that both have a metatable can reach an "__eq".
  if (lua_rawequal(L, -1, -2) || !lua_getmetatable(L, -1)) {
    // Whichever test led here, no metatable was pushed, so only the two values need popping.
    bool eq = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return eq;
  }
  lua_pop(L, 1);
  if (!lua_getmetatable(L, -2)) {
    lua_pop(L, 2);
    return false;
  }
  lua_pop(L, 1);
  lua_pushcfunction(L, &ScriptEqual);
  // Turns a, b, function into function, a, b, the layout lua_pcall expects.
  lua_insert(L, -3);
  if (lua_pcall(L, 2, 1, 0) != 0) {
    std::string message = LuaInterface::LuaDLL::ToText(L, -1).value_or("error in __eq");
    lua_pop(L, 1);
    throw Exception(message);
  }
  bool eq = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return eq;
}

// ---- LuaFunction

bool LuaFunction::pcall(int nargs, int errfunc) {
  if (!state_ || !state_->isMainThread()) {
    OvyraEngine::Debug::LogError("Can't call lua function in bg thread");
    return false;
  }
  lua_State* L = state_->L();
  push(L);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    throw Exception("Call invalid function.");
  }
  // Moves the function below its arguments: with nargs 2, a1 a2 f becomes f a1 a2.
  lua_insert(L, -(nargs + 1));
  if (state_->lua_pcall(L, nargs, LUA_MULTRET, errfunc) != 0) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

bool LuaFunction::innerCall(int nargs, int errfunc) {
  lua_State* L = state_ ? state_->L() : nullptr;  // the call may drop the last hold on this
  bool ok = pcall(nargs, errfunc);
  if (errfunc > 0 && L) lua_remove(L, errfunc);
  return ok;
}

Ref<Object> LuaFunction::call(const std::vector<Ref<Object>>& args) {
  // The called script may drop the last hold on this function (a handler clearing its own
  // field); the results are still read through it.
  Ref<LuaFunction> self(this);
  lua_State* L = this->L();
  int h = KorvalithObject::pushTry(L);
  for (const auto& a : args) KorvalithObject::pushVar(L, a);
  if (!innerCall(static_cast<int>(args.size()), h)) return nullptr;
  // h - 1 is the height before the handler was pushed. With the handler at 5, removing it moves
  // two results from 6 and 7 to 5 and 6, just above 4.
  return state_->topObjects(h - 1);
}

// ---- LuaDelegate

LuaDelegate::~LuaDelegate() {
  // First thing: no weak lookup may hand this object out any more.
  cell_->Clear();
  // Must run before the base destructor, which would queue the plain unpinning and skip the
  // clean-up in unrefDelegate.
  LuaDelegate::Dispose(false);
}

void LuaDelegate::unrefDelegate(lua_State* L, int r) {
  // What is filed under r goes before luaL_unref, because a later luaL_ref may hand the same
  // number to another value.
  if (KorvalithState* st = KorvalithState::get(L)) st->SetAdaptedCell(r, nullptr);
  KorvalithObject::removeDelgate(L, r);
  luaL_unref(L, LUA_REGISTRYINDEX, r);
}

Ref<LuaDelegate> LuaDelegate::Reuse(lua_State* L, int p, int r) {
  KorvalithState* st = KorvalithState::get(L);
  if (!st || r <= 0) return nullptr;
  // The entry is script-writable: r must still pin this very function.
  lua_rawgeti(L, LUA_REGISTRYINDEX, r);
  // p must be absolute: -1 would now name the value just pushed and match itself.
  const bool same = lua_rawequal(L, -1, p) != 0;
  lua_pop(L, 1);
  // The match is tested first, since a withdrawn release leaves r pinned and the new adapter has
  // to take it over.
  if (!same || !st->WithdrawLastRelease(&unrefDelegate, r)) return nullptr;
  auto d = OvyraEngine::MakeRef<LuaDelegate>(L, r);
  st->delgateMap.Add(r, d);  // replaces the dead adapter's handle
  st->SetAdaptedCell(r, nullptr);
  return d;
}

void LuaDelegate::Dispose(bool) {
  if (valueref_ == 0) return;
  if (state_) state_->gcRef(&unrefDelegate, valueref_);
  valueref_ = 0;
}

// ---- LuaTable

LuaTable::LuaTable(Ref<KorvalithState> state) : LuaVar(state, 0) {
  lua_State* L = state->L();
  lua_newtable(L);
  // luaL_ref pops the table, so the stack ends as it began.
  valueref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Ref<Object> LuaTable::Get(const std::string& key) { return state_->getObject(valueref_, key); }
void LuaTable::Set(const std::string& key, const Ref<Object>& value) { state_->setObject(valueref_, key, value); }
Ref<Object> LuaTable::Get(int index) { return state_->getObject(valueref_, index); }
void LuaTable::Set(int index, const Ref<Object>& value) { state_->setObject(valueref_, index, value); }

Ref<Object> LuaTable::invoke(const std::string& func, const std::vector<Ref<Object>>& args) {
  Ref<Object> f = Get(func);
  auto* fn = dynamic_cast<LuaFunction*>(f.Get());
  if (!fn) throw Exception(OvyraEngine::Format("Can't find {0} function", func));
  // The table is not added to args, so a function that expects itself as self needs it passed
  // first.
  return fn->call(args);
}

int LuaTable::length() {
  lua_State* L = this->L();
  push(L);
  int n = luaS_objlen(L, -1);
  lua_pop(L, 1);
  return n;
}

LuaTable::Enumerator::Enumerator(LuaTable* t) : t_(t), L_(t->L()) {
  indext_ = -1;
  Reset();
}

void LuaTable::Enumerator::Reset() {
  t_->push(L_);
  indext_ = lua_gettop(L_);
}

bool LuaTable::Enumerator::MoveNext() {
  if (indext_ < 0) return false;
  if (iterPhase_ == 0) {
    lua_pushnil(L_);
    iterPhase_ = 1;
  } else if (iterPhase_ == 1) {
    // Drops the value but keeps the key, from which lua_next continues.
    lua_pop(L_, 1);
  } else {
    return false;
  }
  if (lua_next(L_, indext_) != 0) return true;
  // At the end lua_next has popped the key and pushed nothing, so phase 2 tells Dispose that no
  // pair is left above the table.
  iterPhase_ = 2;
  return false;
}

TablePair LuaTable::Enumerator::Current() const {
  return {KorvalithObject::checkVar(L_, -2), KorvalithObject::checkVar(L_, -1)};
}

void LuaTable::Enumerator::Dispose() {
  if (indext_ < 0) return;
  // Phase 1 means the loop was left early, with a key and value still above the table.
  if (iterPhase_ == 1) lua_pop(L_, 2);
  lua_remove(L_, indext_);
  indext_ = -1;
}

}  // namespace Korvalith
