/*
 * Holds the process-wide table of Type objects and the built-in types at its root. A type
 * registers itself on the first call of its StaticType or Get, whose function-local static then
 * keeps the pointer. The base is evaluated as an argument, so it is registered before the derived
 * type and before the registry lock is taken. One lock guards the tables, and each type has
 * another for its members.
 */
#include "engine/core/Type.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace OvyraEngine {
namespace {

// Types stay in these tables for good, so the pointers handed out need no lock to be used.
struct TypeRegistry {
  std::mutex lock;
  std::vector<Type*> all;  // registration order; never freed
  std::unordered_map<std::string, Type*> byAq;
  std::unordered_map<std::string, Type*> byFull;
  std::unordered_map<const Type*, Type*> arrays;
};

TypeRegistry& Reg() {
  static TypeRegistry* r = new TypeRegistry();  // outlives every static destructor
  return *r;
}

}  // namespace

// Defined here to keep the lock and container out of the header. Appending to a deque leaves
// existing elements in place, where a growing vector would move them.
struct Type::Members {
  std::mutex lock;
  std::deque<MemberInfo> list;  // stable addresses: reflection caches pointers
};

Type::Type(TypeDesc d) : desc_(std::move(d)), members_(std::make_unique<Members>()) {
  // Built from desc_, since d has been moved from. Object gets the full name "Ovyra.Object" and
  // the qualified name "Ovyra.Object, OvyraCore"; an empty namespace or module drops its separator
  // too.
  fullName_ = desc_.nameSpace.empty() ? desc_.name : desc_.nameSpace + "." + desc_.name;
  aqName_ = desc_.module.empty() ? fullName_ : fullName_ + ", " + desc_.module;
  AddRef();  // types are immortal
}

// Must be defined after Members is complete, because the unique_ptr deletes it.
Type::~Type() = default;

bool Type::IsSubclassOf(const Type* other) const {
  if (!other) return false;
  // Starts at the base, so a type is not its own subclass. Only the single base chain is followed.
  for (const Type* t = desc_.base; t; t = t->desc_.base)
    if (t == other) return true;
  return false;
}

bool Type::IsAssignableFrom(const Type* other) const {
  return other && (other == this || other->IsSubclassOf(this));
}

const Type* Type::Register(TypeDesc desc) {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  // Created before the lookup because the constructor forms the qualified name. On a duplicate the
  // new object is deleted, and a differing base or flags in its description are dropped with it.
  auto* t = new Type(std::move(desc));
  auto it = r.byAq.find(t->aqName_);
  if (it != r.byAq.end()) {
    delete t;
    return it->second;
  }
  r.all.push_back(t);
  r.byAq.emplace(t->aqName_, t);
  // emplace keeps an existing entry: when two modules share a full name, the later type is found
  // only by its qualified name.
  r.byFull.emplace(t->fullName_, t);
  return t;
}

const Type* Type::Find(std::string_view name) {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  std::string key(name);
  if (auto it = r.byAq.find(key); it != r.byAq.end()) return it->second;
  if (auto it = r.byFull.find(key); it != r.byFull.end()) return it->second;
  return nullptr;
}

// The lock is released between lookup and insertion because Find and Register take the same
// non-recursive mutex. Two threads may both miss, but Register gives both the same pointer and the
// second emplace changes nothing.
const Type* Type::ArrayOf(const Type* element) {
  if (!element) return nullptr;
  {
    auto& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    if (auto it = r.arrays.find(element); it != r.arrays.end()) return it->second;
  }
  // Takes the element's namespace and module, so Int32 yields "Ovyra.Int32[], OvyraCore".
  TypeDesc d{element->Name() + "[]", element->Namespace(), element->Module(),
             Type::Find("Ovyra.Array"), kTypeArray, element};
  const Type* t = Register(std::move(d));
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  r.arrays.emplace(element, const_cast<Type*>(t));
  return t;
}

const Type* Type::RegisterGeneric(TypeDesc desc, std::vector<const Type*> arguments) {
  const Type* t = Register(std::move(desc));
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  // Only an empty list is filled, so registering the same instance again keeps the first
  // arguments.
  if (t->genericArgs_.empty()) const_cast<Type*>(t)->genericArgs_ = std::move(arguments);
  return t;
}

// Const because types are handed out as const pointers. Names are not checked for duplicates, so
// overloads sit side by side.
void Type::AddMember(MemberInfo m) const {
  std::lock_guard<std::mutex> g(members_->lock);
  members_->list.push_back(std::move(m));
}

// Lists this type's own members, not those of its bases. The pointers stay valid after the lock is
// released, as members are only ever appended.
std::vector<const MemberInfo*> Type::DeclaredMembers() const {
  std::lock_guard<std::mutex> g(members_->lock);
  std::vector<const MemberInfo*> out;
  out.reserve(members_->list.size());
  for (const auto& m : members_->list) out.push_back(&m);
  return out;
}

std::vector<const MemberInfo*> Type::Constructors() const {
  std::lock_guard<std::mutex> g(members_->lock);
  std::vector<const MemberInfo*> out;
  for (const auto& m : members_->list)
    if (m.kind == MemberKind::Constructor && m.isPublic) out.push_back(&m);
  return out;
}

std::vector<const Type*> Type::All() {
  auto& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  // A copy, so callers can iterate while other types register.
  return {r.all.begin(), r.all.end()};
}

const Type* Object::StaticType() {
  static const Type* t = Type::Register({"Object", "Ovyra", kCoreModule, nullptr, kTypeNone, nullptr});
  return t;
}
const Type* Object::GetType() const { return StaticType(); }
// GetType is virtual, so a derived object prints its own type's full name.
std::string Object::ToString() const { return GetType()->FullName(); }

const Type* Type::StaticType() {
  static const Type* t = Type::Register({"Type", "Ovyra", kCoreModule, Object::StaticType(), kTypeNone, nullptr});
  return t;
}
const Type* Type::GetType() const { return StaticType(); }

// IsValueType reads a flag, not the base chain, so types derived from this root must set
// kTypeValueType themselves.
const Type* ValueTypeRoot() {
  static const Type* t = Type::Register({"ValueType", "Ovyra", kCoreModule, Object::StaticType(), kTypeNone, nullptr});
  return t;
}
const Type* EnumRoot() {
  static const Type* t = Type::Register({"Enum", "Ovyra", kCoreModule, ValueTypeRoot(), kTypeAbstract, nullptr});
  return t;
}
const Type* DelegateRoot() {
  static const Type* t = Type::Register({"Delegate", "Ovyra", kCoreModule, Object::StaticType(), kTypeAbstract, nullptr});
  return t;
}
const Type* MulticastDelegateRoot() {
  static const Type* t = Type::Register({"MulticastDelegate", "Ovyra", kCoreModule, DelegateRoot(), kTypeAbstract, nullptr});
  return t;
}

namespace {
const Type* ValueRoot() { return ValueTypeRoot(); }
const Type* Primitive(const char* name) {
  return Type::Register({name, "Ovyra", kCoreModule, ValueRoot(), kTypeValueType | kTypePrimitive, nullptr});
}
// Exists for its initialiser, which registers the base that ArrayOf looks up by name.
[[maybe_unused]] const Type* const kArrayRoot =
    Type::Register({"Array", "Ovyra", kCoreModule, Object::StaticType(), kTypeAbstract, nullptr});
}  // namespace

#define OVYRA_PRIMITIVE_IMPL(T, Name) \
  const Type* TypeOfT<T>::Get() {     \
    static const Type* t = Primitive(Name); \
    return t;                         \
  }
// Matching is by exact C++ type; a type without a specialisation falls back to T::StaticType().
OVYRA_PRIMITIVE_IMPL(bool, "Boolean")
OVYRA_PRIMITIVE_IMPL(int8_t, "SByte")
OVYRA_PRIMITIVE_IMPL(uint8_t, "Byte")
OVYRA_PRIMITIVE_IMPL(int16_t, "Int16")
OVYRA_PRIMITIVE_IMPL(uint16_t, "UInt16")
OVYRA_PRIMITIVE_IMPL(int32_t, "Int32")
OVYRA_PRIMITIVE_IMPL(uint32_t, "UInt32")
OVYRA_PRIMITIVE_IMPL(int64_t, "Int64")
OVYRA_PRIMITIVE_IMPL(uint64_t, "UInt64")
OVYRA_PRIMITIVE_IMPL(float, "Single")
OVYRA_PRIMITIVE_IMPL(double, "Double")
OVYRA_PRIMITIVE_IMPL(char16_t, "Char")
#undef OVYRA_PRIMITIVE_IMPL

const Type* TypeOfT<std::string>::Get() {
  // Registered directly under Object rather than through Primitive, so String is neither a
  // primitive nor a value type.
  static const Type* t = Type::Register({"String", "Ovyra", kCoreModule, Object::StaticType(), kTypeNone, nullptr});
  return t;
}

}  // namespace OvyraEngine
