#pragma once
// Per-state table of the native objects scripts hold: each pushed object gets a slot whose
// number is all its userdata carries. Slots come from a 64-bit counter and are never reused.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Boxed.h"
#include "script_bridge/LuaDLL.h"

namespace Korvalith {

using OvyraEngine::Object;
using OvyraEngine::Ref;
using OvyraEngine::Type;

// Slot number to object, by open addressing with linear probing. Slots come from a counter
// and are never reused, so the low bits spread them evenly: the index is slot & mask, with
// no hashing and no per-entry node.
class SlotTable {
 public:
  Object* find(int64_t slot) const {
    if (entries_.empty()) return nullptr;
    for (size_t i = static_cast<size_t>(slot) & mask_;; i = (i + 1) & mask_) {
      const Entry& e = entries_[i];
      if (e.slot == slot) return e.obj.Get();
      if (e.slot == 0) return nullptr;
    }
  }
  // Adds the slot or replaces its object.
  void set(int64_t slot, Ref<Object> o);
  // Removes the slot; the object it held, or null.
  Ref<Object> erase(int64_t slot);
  size_t size() const { return count_; }

 private:
  struct Entry {
    int64_t slot = 0;  // 0: empty (slots start at 1)
    Ref<Object> obj;
  };
  void grow();
  std::vector<Entry> entries_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

class ObjectCache {
 public:
  explicit ObjectCache(lua_State* L);
  ~ObjectCache();

  // The memo answers in line: every bound member's self read asks it.
  static ObjectCache* get(lua_State* L) { return L == oldl && oldoc ? oldoc : lookup(L); }
  static void make(lua_State* L);
  static void del(lua_State* L);
  static void clear();
  // The handle the one-entry memo answers for.
  static lua_State* memoHandle() { return oldl; }

  void push(lua_State* L, Object* o);
  void pushArray(lua_State* L, Object* array);
  int64_t add(Object* o);
  // The object of the object userdata at p; null for any other value and for a freed slot.
  Object* get(lua_State* L, int p) const;
  Object* getSlot(int64_t slot) const { return cache_.find(slot); }
  void setBack(lua_State* L, int p, Object* o);
  void gc(int64_t slot);
  void gc(Object* o);

  static const std::string& getAQName(const Object* o) { return getAQName(o->GetType()); }
  static const std::string& getAQName(const Type* t) { return t->AssemblyQualifiedName(); }
  static bool isGcObject(const Object* o) { return !o->GetType()->IsValueType(); }

  size_t Count() const { return cache_.size(); }
  int64_t NextSlot() const { return next_; }
  int udCacheRef() const { return udCacheRef_; }
  // Tests only: move the counter, to show what happens past 2^31 pushes.
  void SetNextSlotForTest(int64_t next) { next_ = next; }

 private:
  static ObjectCache* lookup(lua_State* L);
  void pushNamed(lua_State* L, Object* o, const std::string& mtname, bool array);

  SlotTable cache_;
  std::unordered_map<const Object*, int64_t> objMap_;
  int64_t next_ = 1;
  int udCacheRef_ = 0;

  // Never destroyed, like the state map: states may close during static destruction.
  static std::unordered_map<lua_State*, ObjectCache*>& multiState;
  static lua_State* oldl;
  static ObjectCache* oldoc;
};

}  // namespace Korvalith
