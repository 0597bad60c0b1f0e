// The platform collections and the string type under the game's short script names:
// "ListInt", "ListData", "ListSprite", "ListString", "DictIntStr", "DictStrObject", "String".
#include <algorithm>
#include <cctype>

#include "framework/Callables.h"
#include "bindings/GameBindings.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Dictionary.h"
#include "engine/core/List.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// The rows of every list class, each under its own script name.
#define OVYRA_LIST_ROWS \
  Kit::Fn<&L::Add>("Add"), \
  Kit::Fn<&L::Insert>("Insert"), \
  Kit::Fn<&L::Remove>("Remove"), \
  Kit::Fn<&L::RemoveAt>("RemoveAt"), \
  Kit::Fn<&L::Clear>("Clear"), \
  Kit::Fn<&L::Contains>("Contains"), \
  Kit::Fn<&L::IndexOf>("IndexOf"), \
  Kit::Fn<&L::ToArray>("ToArray"), \
  Kit::Fn<&L::Get>("get_Item"), \
  Kit::Fn<&L::Set>("set_Item"), \
  Kit::Fn<&ForEach>("ForEach"), \
  Kit::Fn<&Sort>("Sort"), \
  Kit::Fn<&Exists>("Exists"), \
  Kit::Fn<&Find>("Find"), \
  Kit::Fn<&FindAll>("FindAll"), \
  Kit::Fn<&FindIndex>("FindIndex"), \
  Kit::Fn<&FindLast>("FindLast"), \
  Kit::Fn<&FindLastIndex>("FindLastIndex"), \
  Kit::Fn<&RemoveAll>("RemoveAll"), \
  Kit::Fn<&TrueForAll>("TrueForAll"), \
  Kit::Prop<&L::Count>("Count")

// Adapters for a list's members that take a callable: the native members take a C++
// callable, and a missing script callable is the platform's argument-null failure, not a
// call through null.
template <class T, class Action, class Comparison, class Predicate>
struct ListFace {
  using L = List<T>;
  using Self = Kit::Self<L>;

  template <class D>
  static const D& Need(const Ref<D>& f, const char* name) {
    if (!f) throw ArgumentNullException(Format("Value cannot be null.\nParameter name: {0}", name));
    return *f;
  }
  static auto Match(const Ref<Predicate>& p) {
    const Predicate& f = Need(p, "match");
    return [&f](const T& v) { return f.Invoke(v); };
  }

  static void ForEach(Self l, Ref<Action> a) {
    const Action& f = Need(a, "action");
    l->ForEach([&f](const T& v) { f.Invoke(v); });
  }
  static void Sort(Self l, Ref<Comparison> c) {
    const Comparison& f = Need(c, "comparison");
    l->Sort([&f](const T& a, const T& b) { return f.Invoke(a, b); });
  }
  static bool Exists(Self l, Ref<Predicate> p) { return l->Exists(Match(p)); }
  static T Find(Self l, Ref<Predicate> p) { return l->Find(Match(p)); }
  static Ref<L> FindAll(Self l, Ref<Predicate> p) { return l->FindAll(Match(p)); }
  static int32_t FindIndex(Self l, Ref<Predicate> p) { return l->FindIndex(Match(p)); }
  static T FindLast(Self l, Ref<Predicate> p) { return l->FindLast(Match(p)); }
  static int32_t FindLastIndex(Self l, Ref<Predicate> p) { return l->FindLastIndex(Match(p)); }
  static int32_t RemoveAll(Self l, Ref<Predicate> p) { return l->RemoveAll(Match(p)); }
  static bool TrueForAll(Self l, Ref<Predicate> p) { return l->TrueForAll(Match(p)); }

  static constexpr std::initializer_list<Kit::MemberDecl> kRows = {OVYRA_LIST_ROWS};
  // The list of strings also shows its room.
  static constexpr std::initializer_list<Kit::MemberDecl> kRowsWithCapacity = {
      OVYRA_LIST_ROWS,
      Kit::Prop<&L::Capacity, &L::SetCapacity>("Capacity"),
  };
};
#undef OVYRA_LIST_ROWS

using ListIntFace = ListFace<int32_t, Callables::IntAction, Callables::IntComparison, Callables::IntPredicate>;
using ListDataFace = ListFace<Ref<Korvalith::LuaTable>, Callables::LuaTableAction, Callables::LuaTableComparison,
                              Callables::LuaTablePredicate>;
using ListSpriteFace =
    ListFace<Ref<Sprite>, Callables::SpriteAction, Callables::SpriteComparison, Callables::SpritePredicate>;
using ListStringFace =
    ListFace<std::string, Callables::StringAction, Callables::StringComparison, Callables::StringPredicate>;

// The list of strings as scripts make it: empty; a copy of a collection of strings (a list
// or an array of them) given as one handle; or empty with room for a number of items.
// Anything else is no form. A hand adapter: the kit's constructor has one form, and these
// are told apart by what slot 2 holds.
int NewListString(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    using Strings = ListStringFace::L;
    Ref<Strings> list;
    const int top = lua_gettop(L);
    if (top == 1) {
      list = MakeRef<Strings>();
    } else if (top == 2 && lua_type(L, 2) == LUA_TNUMBER) {
      const int32_t capacity = Kit::Get<int32_t>(L, 2);
      if (capacity < 0) throw ArgumentOutOfRangeException("Non-negative number required.\nParameter name: capacity");
      list = MakeRef<Strings>();
      list->SetCapacity(capacity);
    } else if (top == 2 && lua_type(L, 2) == LUA_TUSERDATA) {
      const Ref<Object> from = Korvalith::KorvalithObject::checkVar(L, 2);
      if (auto* l = dynamic_cast<Strings*>(from.Get()))
        list = MakeRef<Strings>(l->items);
      else if (auto* a = dynamic_cast<TypedArray<std::string>*>(from.Get()))
        list = MakeRef<Strings>(a->items);
    }
    if (!list) return Korvalith::KorvalithObject::error(L, std::string("New object failed."));
    lua_pushboolean(L, 1);
    Korvalith::KorvalithObject::pushValue(L, list);
    return 2;
  });
}

template <class K, class V>
struct DictFace {
  using D = Dictionary<K, V>;
  using Self = Kit::Self<D>;
  // The value goes back after the result, as a by-reference argument; scripts may leave it out.
  static bool TryGetValue(Self d, K key, Kit::Opt<V>& value) { return d->TryGetValue(key, value.value); }

  static constexpr std::initializer_list<Kit::MemberDecl> kRows = {
      Kit::Fn<&D::Add>("Add"),
      Kit::Fn<&D::Remove>("Remove"),
      Kit::Fn<&D::ContainsKey>("ContainsKey"),
      Kit::Fn<&TryGetValue>("TryGetValue"),
      Kit::Fn<&D::Clear>("Clear"),
      Kit::Fn<&D::Get>("get_Item"),
      Kit::Fn<Kit::Sig<void(K, V), D>::template Of<&D::Set>>("set_Item"),
      Kit::Prop<&D::Count>("Count"),
  };
};
using DictIntStrFace = DictFace<int32_t, std::string>;
using DictStrObjectFace = DictFace<std::string, Ref<EngineObject>>;

// ---- the string type: members take the string first, as scripts hold plain strings

// Length in UTF-16 units: one per character, two for one beyond the basic plane.
int32_t StrLength(std::string_view s) {
  int32_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}
bool StrIsNullOrEmpty(std::optional<std::string> s) { return !s || s->empty(); }
bool StrContains(std::string_view s, std::string_view v) { return s.find(v) != std::string_view::npos; }
bool StrStartsWith(std::string_view s, std::string_view v) { return s.starts_with(v); }
bool StrEndsWith(std::string_view s, std::string_view v) { return s.ends_with(v); }
std::string StrReplace(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) throw ArgumentException("String cannot be of zero length.\nParameter name: oldValue");
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = s.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
    out.append(s.substr(at, hit - at));
    out.append(to);
  }
  out.append(s.substr(at));
  return out;
}
bool IsSpace(unsigned char c) { return std::isspace(c) != 0; }
// Splits at every character of separators (white space when it is empty); empty parts stay.
Ref<List<std::string>> StrSplit(std::string_view s, Kit::Opt<std::string> separators) {
  const std::string& sep = separators.value;
  auto isSep = [&](char c) { return sep.empty() ? IsSpace(static_cast<unsigned char>(c)) : sep.find(c) != std::string::npos; };
  auto out = MakeRef<List<std::string>>();
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || isSep(s[i])) {
      out->Add(std::string(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}
std::string StrTrim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsSpace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}
// Letters of the basic Latin range only; other characters pass unchanged.
std::string StrToLower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; });
  return s;
}
std::string StrToUpper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return c < 0x80 ? std::toupper(c) : c; });
  return s;
}

}  // namespace

constexpr Class kListInt{"ListInt", &TypeOf<ListIntFace::L>, &Kit::Constructor<ListIntFace::L>, ListIntFace::kRows};
constexpr Class kDictIntStr{"DictIntStr", &TypeOf<DictIntStrFace::D>, &Kit::Constructor<DictIntStrFace::D>,
                            DictIntStrFace::kRows};
constexpr Class kDictStrObject{"DictStrObject", &TypeOf<DictStrObjectFace::D>, &Kit::Constructor<DictStrObjectFace::D>,
                               DictStrObjectFace::kRows};
constexpr Class kString{"String", &TypeOf<std::string>, &Kit::Constructor<std::string, Kit::Opt<std::string>>, {
    Kit::Fn<&StrLength>("Length"),
    Kit::Fn<&StrIsNullOrEmpty>("IsNullOrEmpty"),
    Kit::Fn<&StrContains>("Contains"),
    Kit::Fn<&StrStartsWith>("StartsWith"),
    Kit::Fn<&StrEndsWith>("EndsWith"),
    Kit::Fn<&StrReplace>("Replace"),
    Kit::Fn<&StrSplit>("Split"),
    Kit::Fn<&StrTrim>("Trim"),
    Kit::Fn<&StrToLower>("ToLower"),
    Kit::Fn<&StrToUpper>("ToUpper"),
}};
constexpr Class kListData{"ListData", &TypeOf<ListDataFace::L>, &Kit::Constructor<ListDataFace::L>,
                          ListDataFace::kRows};
constexpr Class kListSprite{"ListSprite", &TypeOf<ListSpriteFace::L>, &Kit::Constructor<ListSpriteFace::L>,
                            ListSpriteFace::kRows};
constexpr Class kListString{"ListString", &TypeOf<ListStringFace::L>, &NewListString,
                            ListStringFace::kRowsWithCapacity};

}  // namespace OvyraExtend
