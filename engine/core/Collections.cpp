/*
 * Implements the indexable list and map, each fixing its type descriptor in the constructor:
 * generic when its type arguments are given, untyped otherwise. Reads and writes then go straight
 * to the underlying vector or hash map. Bad indexes and null keys throw before the container is
 * touched.
 */
#include "engine/core/Collections.h"

namespace OvyraEngine {
namespace {
constexpr const char* kCollections = "Ovyra.Collections";
constexpr const char* kGeneric = "Ovyra.Collections.Generic";
}  // namespace

ObjectList::ObjectList(const Type* itemType) : item_(itemType) {
  if (itemType) {
    type_ = Type::RegisterGeneric({"List<" + itemType->Name() + ">", kGeneric, kCoreModule, Object::StaticType(),
                                   kTypeGeneric, nullptr},
                                  {itemType});
  } else {
    type_ = Type::Register({"ArrayList", kCollections, kCoreModule, Object::StaticType(), kTypeNone, nullptr});
  }
}

Ref<Object> ObjectList::GetItem(int i) const {
  if (i < 0 || i >= Count())
    throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.");
  return items[static_cast<size_t>(i)];
}

void ObjectList::SetItem(int i, const Ref<Object>& v) {
  if (i < 0 || i >= Count())
    throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.");
  // Null skips this check, whatever the item type. A rejected value throws before the store, so
  // the old item stays.
  if (item_ && v && item_ != Object::StaticType() && !item_->IsAssignableFrom(v->GetType()))
    throw ArgumentException("The value \"" + v->ToString() + "\" is not of type \"" + item_->FullName() +
                            "\" and cannot be used in this generic collection.");
  items[static_cast<size_t>(i)] = v;
}

ObjectDictionary::ObjectDictionary(const Type* keyType, const Type* valueType) : key_(keyType), value_(valueType) {
  // With just one type given the map registers as Hashtable, though KeyType or ValueType still
  // reports that type.
  if (keyType && valueType) {
    type_ = Type::RegisterGeneric({"Dictionary<" + keyType->Name() + "," + valueType->Name() + ">", kGeneric,
                                   kCoreModule, Object::StaticType(), kTypeGeneric, nullptr},
                                  {keyType, valueType});
  } else {
    type_ = Type::Register({"Hashtable", kCollections, kCoreModule, Object::StaticType(), kTypeNone, nullptr});
  }
}

bool ObjectDictionary::TryGet(const Ref<Object>& key, Ref<Object>& out) const {
  if (!key) throw ArgumentNullException("key");
  auto it = map_.find(key);
  if (it == map_.end()) {
    out = nullptr;
    return false;
  }
  out = it->second;
  return true;
}

void ObjectDictionary::Set(const Ref<Object>& key, const Ref<Object>& value) {
  if (!key) throw ArgumentNullException("key");
  // Setting boxed 3 twice from two objects leaves one entry: the first key object stays and its
  // value is replaced.
  map_[key] = value;
}

}  // namespace OvyraEngine
