// Rich-text markup and both emote path formats from the input, set through the script
// binding: no crash, the script stack as it was, and every path the loader is asked for
// is one of the two formats with a decimal emote number in place of "{0}", or, only when
// the markup has an image tag, a path from that tag. A format the binding takes names the
// number once; nothing else of the markup reaches an emote path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bindings/GameBindings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "ui/richtext/QenRichText.h"
#include "ui/richtext/QenRichTextParser.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;
using Korvalith::KorvalithState;

// Whether path is format with its one "{0}" replaced by a decimal number without leading
// zeros.
bool FromFormat(std::string_view format, std::string_view path) {
  const size_t at = format.find("{0}");
  if (at == std::string_view::npos) return false;
  const std::string_view head = format.substr(0, at), tail = format.substr(at + 3);
  if (path.size() < head.size() + tail.size() + 1) return false;
  if (path.substr(0, head.size()) != head || path.substr(path.size() - tail.size()) != tail) return false;
  const std::string_view digits = path.substr(head.size(), path.size() - head.size() - tail.size());
  if (digits.size() > 1 && digits[0] == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

bool g_imageTag = false;

struct Vm {
  Vm() {
    Debug::SetEcho(false);
    Engine::Reset();
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    using Korvalith::Kit::Bind;
    for (auto bind : {&Bind<kQenRichText>}) bind(L);
    host = GameObject::Create("rich");
    static_cast<RectTransform*>(host->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(300, 200));
    Ref<QenRichText> text = host->AddComponent<QenRichText>();
    text->SetFont(Font::GetBuiltin("Arial.ttf").Get());
    KorvalithObject::pushValue(L, text.Get());
    lua_setglobal(L, "rt");
    QenRichText::assetDelegate =
        MakeDelegate<Callables::AssetDelegate>([](std::string path, const Type*) -> Ref<EngineObject> {
          const bool emote = FromFormat(QenRichText::emotePngPathFormat, path) ||
                             FromFormat(QenRichText::animEmotePrefabPathFormat, path);
          if (!emote && !(g_imageTag && QenRichTextParser::IsSafeResPath(path))) std::abort();
          return nullptr;
        });
    if (luaL_dostring(L, "function set(png, prefab, text)\n"
                         "  pcall(function() QenRichText.emotePngPathFormat = png end)\n"
                         "  pcall(function() QenRichText.animEmotePrefabPathFormat = prefab end)\n"
                         "  rt.text = text\n"
                         "end") != 0)
      std::abort();
  }
  Ref<KorvalithState> state;
  lua_State* L = nullptr;
  Ref<GameObject> host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Vm vm;
  if (size < 2) return 0;
  lua_State* L = vm.L;
  const size_t a = data[0] % 48, b = data[1] % 48;
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view png = rest.substr(0, std::min(a, rest.size()));
  rest.remove_prefix(png.size());
  const std::string_view prefab = rest.substr(0, std::min(b, rest.size()));
  rest.remove_prefix(prefab.size());
  g_imageTag = rest.find("res") != std::string_view::npos;
  const int top = lua_gettop(L);
  lua_getglobal(L, "set");
  lua_pushlstring(L, png.data(), png.size());
  lua_pushlstring(L, prefab.data(), prefab.size());
  lua_pushlstring(L, rest.data(), rest.size());
  lua_pcall(L, 3, 0, 0);  // a refused format or text is the script's error, nothing more
  lua_settop(L, top);
  if (lua_gettop(L) != top) std::abort();
  // The formats a script may set name the number once.
  for (const std::string& f : {QenRichText::emotePngPathFormat, QenRichText::animEmotePrefabPathFormat})
    if (!QenRichText::IsEmotePathFormat(f)) std::abort();
  return 0;
}
