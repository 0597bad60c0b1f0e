#include "script_bridge/ObjectCache.h"

namespace Korvalith {

std::unordered_map<lua_State*, ObjectCache*>& ObjectCache::multiState =
    *new std::unordered_map<lua_State*, ObjectCache*>();
lua_State* ObjectCache::oldl = nullptr;
ObjectCache* ObjectCache::oldoc = nullptr;

// ---- slot table

void SlotTable::grow() {
  std::vector<Entry> old = std::move(entries_);
  size_t cap = old.empty() ? 64 : old.size() * 2;
  entries_.assign(cap, Entry{});
  mask_ = cap - 1;
  for (Entry& e : old) {
    if (e.slot == 0) continue;
    size_t i = static_cast<size_t>(e.slot) & mask_;
    while (entries_[i].slot != 0) i = (i + 1) & mask_;
    entries_[i] = std::move(e);
  }
}

void SlotTable::set(int64_t slot, Ref<Object> o) {
  // At most half full, so probes stay short.
  if ((count_ + 1) * 2 > entries_.size()) grow();
  size_t i = static_cast<size_t>(slot) & mask_;
  while (entries_[i].slot != 0 && entries_[i].slot != slot) i = (i + 1) & mask_;
  if (entries_[i].slot == 0) {
    entries_[i].slot = slot;
    ++count_;
  }
  entries_[i].obj = std::move(o);
}

Ref<Object> SlotTable::erase(int64_t slot) {
  if (entries_.empty()) return nullptr;
  size_t i = static_cast<size_t>(slot) & mask_;
  while (entries_[i].slot != slot) {
    if (entries_[i].slot == 0) return nullptr;
    i = (i + 1) & mask_;
  }
  Ref<Object> gone = std::move(entries_[i].obj);
  entries_[i].slot = 0;
  --count_;
  // Backward shift: move up every later entry of the run that may sit in the hole, so no
  // tombstones are needed.
  for (size_t j = (i + 1) & mask_; entries_[j].slot != 0; j = (j + 1) & mask_) {
    size_t home = static_cast<size_t>(entries_[j].slot) & mask_;
    // The entry at j may move to i when its home is not in the cyclic range (i, j].
    bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    entries_[i] = std::move(entries_[j]);
    entries_[j].slot = 0;
    entries_[j].obj = nullptr;
    i = j;
  }
  return gone;
}

// ---- the cache

ObjectCache::ObjectCache(lua_State* L) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  udCacheRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

ObjectCache::~ObjectCache() = default;

ObjectCache* ObjectCache::lookup(lua_State* L) {
  if (auto it = multiState.find(L); it != multiState.end()) {
    oldl = L;
    oldoc = it->second;
    return it->second;
  }
  // A coroutine has a handle of its own: answer for the state it belongs to.
  lua_getfield(L, LUA_GLOBALSINDEX, "__main_state");
  ObjectCache* oc = nullptr;
  if (lua_islightuserdata(L, -1)) {
    auto* main = static_cast<lua_State*>(lua_touserdata(L, -1));
    // Resolved as the main handle, so the memo holds the main handle afterwards.
    if (main != L) oc = get(main);
  }
  lua_pop(L, 1);
  return oc;
}

void ObjectCache::make(lua_State* L) {
  auto* oc = new ObjectCache(L);
  multiState[L] = oc;
  oldl = L;
  oldoc = oc;
}

void ObjectCache::del(lua_State* L) {
  auto it = multiState.find(L);
  if (it == multiState.end()) return;
  if (oldoc == it->second) clear();
  delete it->second;
  multiState.erase(it);
}

void ObjectCache::clear() {
  oldl = nullptr;
  oldoc = nullptr;
}

int64_t ObjectCache::add(Object* o) {
  int64_t slot = next_++;
  cache_.set(slot, Ref<Object>(o));
  if (isGcObject(o)) objMap_[o] = slot;
  return slot;
}

Object* ObjectCache::get(lua_State* L, int p) const {
  int64_t slot = luaS_rawnetobj(L, p);
  if (slot < 1) return nullptr;
  return getSlot(slot);
}

void ObjectCache::pushNamed(lua_State* L, Object* o, const std::string& mtname, bool array) {
  (void)array;
  bool collectable = isGcObject(o);
  if (collectable) {
    auto it = objMap_.find(o);
    if (it != objMap_.end() && luaS_getcacheud(L, it->second, udCacheRef_) == 1) return;
  }
  int64_t slot = add(o);
  luaS_pushobject(L, slot, mtname.c_str(), collectable ? 1 : 0, udCacheRef_);
}

void ObjectCache::push(lua_State* L, Object* o) {
  if (!o) {
    lua_pushnil(L);
    return;
  }
  pushNamed(L, o, getAQName(o), false);
}

void ObjectCache::pushArray(lua_State* L, Object* array) {
  if (!array) {
    lua_pushnil(L);
    return;
  }
  static const std::string kArrayMeta = "KorvalithArray";
  pushNamed(L, array, kArrayMeta, true);
}

void ObjectCache::setBack(lua_State* L, int p, Object* o) {
  int64_t slot = luaS_rawnetobj(L, p);
  if (slot < 1) return;
  cache_.set(slot, Ref<Object>(o));
}

void ObjectCache::gc(int64_t slot) {
  Ref<Object> o = cache_.erase(slot);
  if (o && isGcObject(o.Get())) {
    auto m = objMap_.find(o.Get());
    // A newer push of the same object owns the map entry; keep it.
    if (m != objMap_.end() && m->second == slot) objMap_.erase(m);
  }
}

void ObjectCache::gc(Object* o) {
  auto m = objMap_.find(o);
  if (m == objMap_.end()) return;
  int64_t slot = m->second;
  objMap_.erase(m);
  cache_.erase(slot);
}

}  // namespace Korvalith
