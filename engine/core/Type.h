#pragma once
// Our own run-time type registry: what scripts see as a class's names, base and kind.
// typeid names are never script-visible; everything goes through here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace OvyraEngine {

enum TypeFlags : uint32_t {
  kTypeNone = 0,
  kTypeValueType = 1u << 0,
  kTypeEnum = 1u << 1,
  kTypeArray = 1u << 2,
  kTypePrimitive = 1u << 3,
  kTypeInterface = 1u << 4,
  kTypeAbstract = 1u << 5,
  kTypeDelegate = 1u << 6,
  kTypeGeneric = 1u << 7,
  kTypeStatic = 1u << 8,
};

struct TypeDesc {
  std::string name;        // simple name, "GameObject"
  std::string nameSpace;   // "OvyraEngine"; empty for the global namespace
  std::string module;      // code module, forms the assembly-qualified name
  const Type* base = nullptr;
  uint32_t flags = kTypeNone;
  const Type* element = nullptr;  // arrays: the element type
};

class Type;

// Registered members: what reflection and the script bridge can reach of a class.
enum class MemberKind { Field, Property, Method, Constructor, Event, NestedType };

struct ParameterInfo {
  std::string name;
  const Type* type = nullptr;
};

using ObjectArgs = std::vector<Ref<Object>>;

struct MemberInfo {
  std::string name;
  MemberKind kind = MemberKind::Method;
  bool isPublic = true;
  bool isStatic = false;
  // Field and property type; a method's return type (null for none).
  const Type* type = nullptr;
  std::vector<ParameterInfo> parameters;
  // Methods and constructors; arguments arrive converted to the parameter types, self is
  // null for static members and constructors. A constructor returns the new object.
  std::function<Ref<Object>(Object* self, const ObjectArgs& args)> invoke;
  // Fields and properties; a missing side is null.
  std::function<Ref<Object>(Object* self)> getter;
  std::function<void(Object* self, const Ref<Object>& value)> setter;
};

class Type : public Object {
 public:
  const std::string& Name() const { return desc_.name; }
  const std::string& Namespace() const { return desc_.nameSpace; }
  const std::string& FullName() const { return fullName_; }
  // "<FullName>, <module>": unique per class, the key scripts' metatables are stored under.
  const std::string& AssemblyQualifiedName() const { return aqName_; }
  const std::string& Module() const { return desc_.module; }
  const Type* BaseType() const { return desc_.base; }
  const Type* ElementType() const { return desc_.element; }
  uint32_t Flags() const { return desc_.flags; }
  bool IsValueType() const { return desc_.flags & kTypeValueType; }
  bool IsEnum() const { return desc_.flags & kTypeEnum; }
  bool IsArray() const { return desc_.flags & kTypeArray; }
  bool IsPrimitive() const { return desc_.flags & kTypePrimitive; }
  bool IsInterface() const { return desc_.flags & kTypeInterface; }
  bool IsDelegate() const { return desc_.flags & kTypeDelegate; }

  // Strictly derived (not equal).
  bool IsSubclassOf(const Type* other) const;
  // this == other or other derives from this.
  bool IsAssignableFrom(const Type* other) const;

  const Type* GetType() const override;
  static const Type* StaticType();
  std::string ToString() const override { return fullName_; }

  // Registers a type once; a second registration under the same assembly-qualified
  // name answers the first. The returned pointer lives for the whole process.
  static const Type* Register(TypeDesc desc);
  // By assembly-qualified name, else by full name (first registered wins); null when unknown.
  static const Type* Find(std::string_view name);
  // The array type of an element type, made on first use ("Name[]").
  static const Type* ArrayOf(const Type* element);
  static std::vector<const Type*> All();
  // A generic instance ("List<String>"): registered like any type, remembering its arguments.
  static const Type* RegisterGeneric(TypeDesc desc, std::vector<const Type*> arguments);
  const std::vector<const Type*>& GenericArguments() const { return genericArgs_; }
  bool IsGeneric() const { return !genericArgs_.empty() || (desc_.flags & kTypeGeneric); }

  // Members are added while the class is described, before scripts reach it; the
  // order of registration is the order reflection lists them in.
  void AddMember(MemberInfo m) const;
  std::vector<const MemberInfo*> DeclaredMembers() const;
  // Public constructors in registration order.
  std::vector<const MemberInfo*> Constructors() const;

  // Extension point for the script bridge's member tables; opaque here.
  mutable void* userData = nullptr;

 private:
  explicit Type(TypeDesc d);
  ~Type() override;
  TypeDesc desc_;
  std::string fullName_;
  std::string aqName_;
  std::vector<const Type*> genericArgs_;
  struct Members;
  std::unique_ptr<Members> members_;
};

// Well-known roots of the registry.
const Type* ValueTypeRoot();      // Ovyra.ValueType
const Type* EnumRoot();           // Ovyra.Enum
const Type* DelegateRoot();       // Ovyra.Delegate
const Type* MulticastDelegateRoot();  // Ovyra.MulticastDelegate, base of every delegate type

// Module name of the engine layer and of the game code.
inline constexpr const char* kEngineModule = "OvyraEngine";
inline constexpr const char* kGameModule = "OvyraGame";
inline constexpr const char* kCoreModule = "OvyraCore";

template <class T>
struct TypeOfT {
  static const Type* Get() { return T::StaticType(); }
};
template <class T>
const Type* TypeOf() { return TypeOfT<T>::Get(); }

#define OVYRA_PRIMITIVE_TYPE(T) \
  template <>                   \
  struct TypeOfT<T> {           \
    static const Type* Get();   \
  };
OVYRA_PRIMITIVE_TYPE(bool)
OVYRA_PRIMITIVE_TYPE(int8_t)
OVYRA_PRIMITIVE_TYPE(uint8_t)
OVYRA_PRIMITIVE_TYPE(int16_t)
OVYRA_PRIMITIVE_TYPE(uint16_t)
OVYRA_PRIMITIVE_TYPE(int32_t)
OVYRA_PRIMITIVE_TYPE(uint32_t)
OVYRA_PRIMITIVE_TYPE(int64_t)
OVYRA_PRIMITIVE_TYPE(uint64_t)
OVYRA_PRIMITIVE_TYPE(float)
OVYRA_PRIMITIVE_TYPE(double)
OVYRA_PRIMITIVE_TYPE(char16_t)
OVYRA_PRIMITIVE_TYPE(std::string)
#undef OVYRA_PRIMITIVE_TYPE

}  // namespace OvyraEngine

// In a class body: declares the class's type descriptor.
#define OVYRA_TYPE(Class)                                     \
 public:                                                      \
  static const ::OvyraEngine::Type* StaticType();             \
  const ::OvyraEngine::Type* GetType() const override {       \
    return StaticType();                                      \
  }                                                           \
                                                              \
 private:

// In one source file: defines it. Namespace is the script-visible namespace text.
#define OVYRA_TYPE_IMPL(Class, Base, Namespace, Module, Flags)                           \
  const ::OvyraEngine::Type* Class::StaticType() {                                       \
    static const ::OvyraEngine::Type* t = ::OvyraEngine::Type::Register(                 \
        {#Class, Namespace, Module, Base::StaticType(), static_cast<uint32_t>(Flags), nullptr}); \
    return t;                                                                            \
  }
