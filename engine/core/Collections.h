#pragma once
// Lists and maps of objects that reflection (and scripts through it) can index.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Boxed.h"

namespace OvyraEngine {

class ListBase : public Object {
 public:
  virtual int Count() const = 0;
  // 0-based; ArgumentOutOfRangeException outside the list.
  virtual Ref<Object> GetItem(int i) const = 0;
  virtual void SetItem(int i, const Ref<Object>& v) = 0;
  // The element type of a generic list; null for an untyped one.
  virtual const Type* ItemType() const { return nullptr; }
};

class DictionaryBase : public Object {
 public:
  // Key and value types of a generic map; null for an untyped one.
  virtual const Type* KeyType() const { return nullptr; }
  virtual const Type* ValueType() const { return nullptr; }
  // False when the key is absent.
  virtual bool TryGet(const Ref<Object>& key, Ref<Object>& out) const = 0;
  virtual void Set(const Ref<Object>& key, const Ref<Object>& value) = 0;
};

// A list of objects; typed (List<T>) when an element type is given.
class ObjectList final : public ListBase {
 public:
  explicit ObjectList(const Type* itemType = nullptr);
  const Type* GetType() const override { return type_; }
  int Count() const override { return static_cast<int>(items.size()); }
  Ref<Object> GetItem(int i) const override;
  void SetItem(int i, const Ref<Object>& v) override;
  const Type* ItemType() const override { return item_; }
  std::vector<Ref<Object>> items;

 private:
  const Type* item_;
  const Type* type_;
};

// A map keyed by value (boxed numbers and texts compare by value); typed when key and
// value types are given.
class ObjectDictionary final : public DictionaryBase {
 public:
  ObjectDictionary(const Type* keyType = nullptr, const Type* valueType = nullptr);
  const Type* GetType() const override { return type_; }
  const Type* KeyType() const override { return key_; }
  const Type* ValueType() const override { return value_; }
  bool TryGet(const Ref<Object>& key, Ref<Object>& out) const override;
  void Set(const Ref<Object>& key, const Ref<Object>& value) override;
  size_t Count() const { return map_.size(); }

 private:
  struct Hash {
    size_t operator()(const Ref<Object>& o) const { return ObjectHash(o.Get()); }
  };
  struct Eq {
    bool operator()(const Ref<Object>& a, const Ref<Object>& b) const { return ObjectEquals(a.Get(), b.Get()); }
  };
  std::unordered_map<Ref<Object>, Ref<Object>, Hash, Eq> map_;
  const Type* key_;
  const Type* value_;
  const Type* type_;
};

}  // namespace OvyraEngine
