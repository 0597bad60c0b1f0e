// Rich text from arbitrary bytes through parse, layout and mesh, with random emote path
// formats, widths, sizes, alignments and modes: no crash, every mask entry decodes to a
// known code or 0, every quad has four vertices, and the asset loader is asked for nothing
// but the emote and "res=" forms. The first five bytes are the settings, the rest the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "ui/richtext/QenRichText.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using P = QenRichTextParser;

namespace {

const char* const kFormats[] = {"Assets/QenRichText/Atlas/i{0}.png", "ui,i{0},", "{0}{0}", "a{1}%s{0}{:x}", "plain"};

// Whether path is the format with every "{0}" replaced by one run of 1-9 digits.
bool FromFormat(std::string_view format, std::string_view path) {
  const size_t at = format.find("{0}");
  if (at == std::string_view::npos) return format == path;
  if (path.compare(0, at, format.substr(0, at)) != 0) return false;
  size_t n = 0;
  while (at + n < path.size() && path[at + n] >= '0' && path[at + n] <= '9') ++n;
  for (size_t k = 1; k <= n && k <= 9; ++k)
    if (P::EmotePath(format, path.substr(at, k)) == path) return true;
  return false;
}

Ref<Sprite> g_sprite;
struct Host {
  Ref<GameObject> go;
  RectTransform* rect = nullptr;
  Ref<QenRichText> text;
};

Host& Setup() {
  static Host h = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    Host host;
    host.go = GameObject::Create("rich");
    host.rect = static_cast<RectTransform*>(host.go->AddComponent<RectTransform>().Get());
    host.text = host.go->AddComponent<QenRichText>();
    host.text->SetFont(Font::GetBuiltin("Arial.ttf").Get());
    if (!host.text->font()) std::abort();
    g_sprite = MakeRef<Sprite>("s", MakeRef<Texture2D>("s", 32, 16, std::vector<uint8_t>{}), Rect(0, 0, 32, 16),
                               Vector2(0.5f, 0.5f));
    QenRichText::assetDelegate = MakeDelegate<Callables::AssetDelegate>([](std::string path, const Type*) -> Ref<EngineObject> {
      const bool emote = FromFormat(QenRichText::emotePngPathFormat, path) ||
                         FromFormat(QenRichText::animEmotePrefabPathFormat, path);
      if (!emote && !P::IsSafeResPath(path)) std::abort();
      return path.size() % 2 ? Ref<EngineObject>(g_sprite) : nullptr;
    });
    return host;
  }();
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Host& h = Setup();
  const uint8_t modes = data[3];
  QenRichText::emotePngPathFormat = kFormats[data[4] % 5];
  QenRichText::animEmotePrefabPathFormat = kFormats[(data[4] / 5) % 5];
  h.rect->SetSizeDelta(Vector2(static_cast<float>(data[0]) * 4, static_cast<float>(data[1]) * 2));
  h.text->SetFontSize(data[1] % 64);
  h.text->SetAlignment(static_cast<QenRichText::TextAnchor>(data[2] % 9));
  h.text->SetHorizontalOverflow(modes & 1 ? QenRichText::HorizontalWrapMode::Overflow : QenRichText::HorizontalWrapMode::Wrap);
  h.text->SetVerticalOverflow(modes & 2 ? QenRichText::VerticalWrapMode::Overflow : QenRichText::VerticalWrapMode::Truncate);
  h.text->SetIsNeedOutLine(modes & 4);
  h.text->SetEnableRichText(!(modes & 8));
  h.text->SetIsCustomWidthToNewLine(modes & 16);
  h.text->SetCustomWidthToNewLine(static_cast<float>(data[2]));
  h.text->SetMaxChars(modes & 32 ? 40 : 1000);
  h.text->SetText(std::string(reinterpret_cast<const char*>(data + 5), size - 5));

  static const std::set<int> codes(P::rgxType.begin(), P::rgxType.end());
  for (int m : h.text->strMask())
    if (m != 0 && !codes.count(P::CodeOf(m))) std::abort();
  h.text->Rebuild();
  const VertexHelper& vh = h.text->mesh();
  if (vh.currentVertCount() % 4 != 0 || vh.currentIndexCount() != vh.currentVertCount() / 4 * 6) std::abort();
  Engine::Frame(0.02f);  // asset objects of the mesh just built
  return 0;
}
