#pragma once
// A typed map over DictionaryBase: the platform map scripts reach as "DictIntStr" and
// "DictStrObject". A missing key on a read throws KeyNotFoundException and a second Add of
// a key ArgumentException; a binding turns either into its false-plus-text result.
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Boxed.h"
#include "engine/core/Collections.h"
#include "engine/core/List.h"

namespace OvyraEngine {

template <class K, class V>
class Dictionary final : public DictionaryBase {
 public:
  const Type* GetType() const override { return StaticType(); }
  static const Type* StaticType() {
    static const Type* t = Type::RegisterGeneric(
        {"Dictionary<" + ElementTypeOf<K>()->Name() + "," + ElementTypeOf<V>()->Name() + ">",
         "Ovyra.Collections.Generic", kCoreModule, Object::StaticType(), kTypeGeneric, nullptr},
        {ElementTypeOf<K>(), ElementTypeOf<V>()});
    return t;
  }
  const Type* KeyType() const override { return ElementTypeOf<K>(); }
  const Type* ValueType() const override { return ElementTypeOf<V>(); }

  int Count() const { return static_cast<int>(map.size()); }
  void Add(K key, V value) {
    if (!map.emplace(std::move(key), std::move(value)).second)
      throw ArgumentException("An item with the same key has already been added.");
  }
  bool Remove(const K& key) { return map.erase(key) > 0; }
  bool ContainsKey(const K& key) const { return map.count(key) > 0; }
  // value is left as the value type's default when the key is absent.
  bool TryGetValue(const K& key, V& value) const {
    auto it = map.find(key);
    if (it == map.end()) {
      value = V{};
      return false;
    }
    value = it->second;
    return true;
  }
  void Clear() { map.clear(); }
  const V& Get(const K& key) const {
    auto it = map.find(key);
    if (it == map.end()) throw KeyNotFoundException("The given key was not present in the dictionary.");
    return it->second;
  }
  void Set(K key, V value) { map[std::move(key)] = std::move(value); }

  bool TryGet(const Ref<Object>& key, Ref<Object>& out) const override {
    auto it = map.find(Unbox<K>(key));
    if (it == map.end()) return false;
    out = Box(it->second);
    return true;
  }
  void Set(const Ref<Object>& key, const Ref<Object>& value) override { Set(Unbox<K>(key), Unbox<V>(value)); }

  std::unordered_map<K, V> map;
};

}  // namespace OvyraEngine
