/*
 * Reads asset bundles: a header and entry table, followed by a data area that holds each asset's
 * stored bytes. Opening a bundle checks the whole table but builds no asset; an object is made
 * when a load first asks for its entry, then kept in a slot with the same index and shared by
 * later loads. Asynchronous loads run the same work as steps posted to the engine, and a request
 * completes when its step returns true. Unloading drops the table, bytes and slots, after which
 * loads find nothing.
 */
#include "engine/bundle/AssetBundle.h"
#include "engine/scene/SceneManagement.h"

#include <zlib.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(AsyncOperation, Object, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AssetBundleCreateRequest, AsyncOperation, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AssetBundleRequest, AsyncOperation, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AssetBundle, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(SceneLoadRequest, AsyncOperation, "OvyraEngine", kEngineModule, kTypeNone)

using nlohmann::json;

namespace {

// A larger inflated payload is refused rather than allocated.
constexpr uint32_t kMaxRawSize = 256u << 20;

size_t g_openCount = 0;
// Shared by all running file loads and read anew at each step, so a change also affects loads
// already under way.
size_t g_asyncChunk = AssetBundle::kDefaultAsyncReadChunk;

// Little-endian cursor with a sticky failure flag. After one short read, later reads return 0 and
// leave pos alone, so a caller can read several fields and test ok once. pos never passes the end,
// which keeps the subtraction in Need from wrapping.
struct Reader {
  std::span<const uint8_t> b;
  size_t pos = 0;
  bool ok = true;
  bool Need(size_t n) {
    if (!ok || b.size() - pos < n) ok = false;
    return ok;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    // Built byte by byte, so neither alignment nor the host's byte order matters: 2C 01 00 00
    // gives 0x2C + (1 << 8) = 300.
    uint32_t v = uint32_t(b[pos]) | (uint32_t(b[pos + 1]) << 8) | (uint32_t(b[pos + 2]) << 16) |
                 (uint32_t(b[pos + 3]) << 24);
    pos += 4;
    return v;
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = uint16_t(b[pos] | (b[pos + 1] << 8));
    pos += 2;
    return v;
  }
  uint8_t U8() { return Need(1) ? b[pos++] : 0; }
};

// A file inside the application package ("<package>!/<path>" or "<package>!<path>") is a
// plain file under the package folder on this platform.
std::string ResolvePath(const std::string& path) {
  auto bang = path.find('!');
  if (bang == std::string::npos) return path;
  // A real file whose own name contains '!' wins over the package reading of the path.
  std::ifstream probe(path, std::ios::binary);
  if (probe) return path;
  // Skips "!/" or a lone '!', so "base.apk!/data/a" and "base.apk!data/a" both become
  // "base.apk/data/a".
  const size_t skip = path.compare(bang, 2, "!/") == 0 ? 2 : 1;
  return path.substr(0, bang) + "/" + path.substr(bang + skip);
}

// Nullopt means the file could not be opened. An empty file gives an empty vector, which the index
// parser then rejects.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream f(ResolvePath(path), std::ios::binary);
  if (!f) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string BaseName(const std::string& path) {
  auto p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

float Num(const json& j, const char* key, float dflt) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : dflt;
}

// Whole fields of a damaged asset may hold any number: it saturates at the int range.
int Int(const json& j, const char* key, int dflt) {
  auto it = j.find(key);
  // Read as double first, because converting an out-of-range number straight to int is undefined.
  // A missing key or a value that is not a number gives the default.
  return it != j.end() && it->is_number() ? Mathf::ToIntSaturated(it->get<double>()) : dflt;
}

}  // namespace

// ---------------------------------------------------------------- index

bool BundleIndex::Parse(std::span<const uint8_t> bytes, BundleIndex& out, std::string& error) {
  Reader r{bytes};
  out.entries.clear();
  if (r.U32() != Magic || !r.ok) {
    error = "not an asset bundle";
    return false;
  }
  const uint32_t version = r.U32();
  if (version != Version) {
    error = Format("unsupported bundle version {0}", version);
    return false;
  }
  const uint32_t count = r.U32();
  // Each entry takes at least 19 bytes; a count beyond that is a damaged header.
  if (!r.ok || count > (bytes.size() - r.pos) / 19) {
    error = "bad entry count";
    return false;
  }
  out.entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    BundleEntry e;
    const uint8_t kind = r.U8();
    const uint8_t flags = r.U8();
    e.parent = int32_t(r.U32());
    const uint16_t len = r.U16();
    // Need only tests the range; the name is taken directly from the bytes, so pos is advanced by
    // hand below.
    if (!r.Need(len)) break;
    e.name.assign(reinterpret_cast<const char*>(bytes.data() + r.pos), len);
    r.pos += len;
    e.offset = r.U32();
    e.storedSize = r.U32();
    e.rawSize = r.U32();
    if (!r.ok) break;
    // Tested before the cast, so a BundleEntry never carries a kind outside the range from
    // Template to Shader.
    if (kind < uint8_t(BundleAssetKind::Template) || kind > uint8_t(BundleAssetKind::Shader)) {
      error = Format("entry {0}: unknown kind {1}", i, int(kind));
      return false;
    }
    e.kind = BundleAssetKind(kind);
    // Only the lowest bit is read; the other flag bits are ignored.
    e.compressed = flags & 1;
    // -1 marks a main asset. A parent may come later in the table, so here only its index is
    // checked; whether it is itself a sub-asset has to wait until all entries are read.
    if (e.parent < -1 || e.parent >= int32_t(count) || e.parent == int32_t(i)) {
      error = Format("entry {0}: bad parent {1}", i, e.parent);
      return false;
    }
    // Stored bytes of an uncompressed entry are used as they are, so the two sizes must agree.
    if (!e.compressed && e.rawSize != e.storedSize) {
      error = Format("entry {0}: sizes differ", i);
      return false;
    }
    out.entries.push_back(std::move(e));
  }
  if (!r.ok) {
    error = "entry table cut short";
    return false;
  }
  out.dataStart = r.pos;
  const uint64_t dataLen = bytes.size() - r.pos;
  for (size_t i = 0; i < out.entries.size(); ++i) {
    const auto& e = out.entries[i];
    // Summed in 64 bits: an offset of 0xFFFFFFFF with a size of 2 would wrap to 1 in 32 bits and
    // pass. Offsets count from dataStart, not from the start of the file.
    if (uint64_t(e.offset) + e.storedSize > dataLen) {
      error = Format("entry {0} ({1}) lies outside the file", i, e.name);
      return false;
    }
  }
  // Sub-assets hang from main assets only, so a chain is one step long.
  for (const auto& e : out.entries)
    if (e.parent >= 0 && out.entries[size_t(e.parent)].parent >= 0) {
      error = "a parent is itself a sub-asset";
      return false;
    }
  return true;
}

// ---------------------------------------------------------------- async operations

void AsyncOperation::Complete() {
  done_ = true;
  progress_ = 1;
  if (completed) {
    // Moved out before the call, so the callback may assign completed again without destroying the
    // function that is running, and a second Complete does not repeat it.
    auto cb = std::move(completed);
    completed = nullptr;
    cb(*this);
  }
}

// Runs step from the engine's post queue until it returns true, posting it again after each false.
// The posted lambda holds a reference to the operation, so a request stays alive even if its
// caller drops it, and steps can capture it as a raw pointer.
void AsyncOperation::Pump(std::function<bool()> step) {
  Ref<AsyncOperation> self(this);
  struct Loop {
    static void Post(Ref<AsyncOperation> op, std::function<bool()> step) {
      // Mutable because the step is moved on into the next post; state it holds carries over from
      // one run to the next.
      Engine::Post([op, step = std::move(step)]() mutable {
        if (!step()) Post(op, std::move(step));
      });
    }
  };
  Loop::Post(self, std::move(step));
}

// ---------------------------------------------------------------- bundle

AssetBundle::~AssetBundle() {
  if (!unloaded_ && g_openCount) --g_openCount;
}

size_t AssetBundle::OpenCount() { return g_openCount; }
// Zero becomes 1, because a step that reads nothing would never reach the end of the file.
void AssetBundle::SetAsyncReadChunk(size_t bytes) { g_asyncChunk = bytes ? bytes : 1; }
size_t AssetBundle::AsyncReadChunk() { return g_asyncChunk; }

Ref<AssetBundle> AssetBundle::Open(std::vector<uint8_t> bytes, std::string name, std::string& error) {
  Ref<AssetBundle> b(new AssetBundle());
  if (!BundleIndex::Parse(bytes, b->index_, error)) return nullptr;
  // Moved only after parsing has read it. The index keeps offsets rather than pointers, so the
  // move leaves it valid.
  b->bytes_ = std::move(bytes);
  // One empty slot per entry; Materialize uses the entry index for both vectors.
  b->loaded_.resize(b->index_.entries.size());
  b->SetName(std::move(name));
  ++g_openCount;
  return b;
}

Ref<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  auto bytes = ReadFile(path);
  if (!bytes) {
    Debug::LogError("Unable to open archive file: " + path);
    return nullptr;
  }
  std::string err;
  auto b = Open(std::move(*bytes), BaseName(path), err);
  if (!b) Debug::LogError(Format("Failed to read data for the AssetBundle '{0}': {1}", path, err));
  return b;
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string name) {
  std::string err;
  auto b = Open(std::move(bytes), std::move(name), err);
  if (!b) Debug::LogError("Failed to read data for the AssetBundle: " + err);
  return b;
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  Ref<AssetBundleCreateRequest> req(new AssetBundleCreateRequest());
  auto file = std::make_shared<std::ifstream>(ResolvePath(path), std::ios::binary);
  if (!*file) {
    Debug::LogError("Unable to open archive file: " + path);
    // Failure to open also completes through a post, so the caller has time to set completed on
    // the returned request. Its bundle stays null.
    req->Pump([r = req.Get()] {
      r->Complete();
      return true;
    });
    return req;
  }
  file->seekg(0, std::ios::end);
  const auto total = uint64_t(std::max<std::streamoff>(0, file->tellg()));
  file->seekg(0);
  // Shared pointers, because std::function needs a copyable callable and a file stream cannot be
  // copied.
  auto data = std::make_shared<std::vector<uint8_t>>();
  data->reserve(total);
  req->Pump([r = req.Get(), file, data, total, path] {
    // Reads one chunk per step. With 100 bytes and a chunk of 40, the steps take 40, 40 and 20;
    // progress shows 0.4 and 0.8, and the third step opens the bundle. An empty file goes straight
    // to Open, which reports it as no bundle.
    const size_t want = size_t(std::min<uint64_t>(g_asyncChunk, total - data->size()));
    const size_t at = data->size();
    data->resize(at + want);
    file->read(reinterpret_cast<char*>(data->data() + at), std::streamsize(want));
    // A short read means the file shrank or failed since its size was taken; the request then
    // completes without a bundle.
    const bool bad = size_t(file->gcount()) != want;
    if (!bad && data->size() < total) {
      r->SetProgress(float(double(data->size()) / double(total)));
      return false;
    }
    if (bad) {
      Debug::LogError("Unable to read archive file: " + path);
    } else {
      std::string err;
      r->bundle_ = Open(std::move(*data), BaseName(path), err);
      if (!r->bundle_) Debug::LogError(Format("Failed to read data for the AssetBundle '{0}': {1}", path, err));
    }
    r->Complete();
    return true;
  });
  return req;
}

const Type* AssetBundle::TypeOfKind(BundleAssetKind k) {
  switch (k) {
    case BundleAssetKind::Template: return Template::StaticType();
    case BundleAssetKind::Texture: return Texture2D::StaticType();
    case BundleAssetKind::Sprite: return Sprite::StaticType();
    case BundleAssetKind::Text:
    case BundleAssetKind::Bytes: return TextAsset::StaticType();
    case BundleAssetKind::AudioClip: return OvyraEngine::AudioClip::StaticType();
    case BundleAssetKind::AnimationClip: return OvyraEngine::AnimationClip::StaticType();
    case BundleAssetKind::Shader: return OvyraEngine::Shader::StaticType();
  }
  return nullptr;
}

// No type, EngineObject or Object means no filter. Otherwise the entry's type must be the asked
// type or derive from it, which is decided from the kind alone, without building the asset.
bool AssetBundle::Matches(size_t i, const Type* type) const {
  if (!type || type == EngineObject::StaticType() || type == Object::StaticType()) return true;
  const Type* k = TypeOfKind(index_.entries[i].kind);
  return k && type->IsAssignableFrom(k);
}

// Returns the object for entry i, building it if the slot is empty or its object has been
// destroyed. Null means failure, already logged where the checks here found it; since no object is
// kept then, the next request tries again. The bundle must not be unloaded, as i is not checked.
Ref<EngineObject> AssetBundle::Materialize(size_t i) {
  if (loaded_[i] && loaded_[i]->IsAlive()) return loaded_[i];
  const BundleEntry& e = index_.entries[i];
  std::span<const uint8_t> stored(bytes_.data() + index_.dataStart + e.offset, e.storedSize);
  std::vector<uint8_t> raw;
  if (e.compressed) {
    // Deflate never shrinks data by more than about 1032:1; a larger claim is damage.
    if (e.rawSize > kMaxRawSize || uint64_t(e.rawSize) > uint64_t(e.storedSize) * 1032 + 64) {
      Debug::LogError(Format("{0}: asset {1} is too large", name(), e.name));
      return nullptr;
    }
    raw.resize(e.rawSize);
    // Goes in as the buffer's capacity and comes back as the bytes written, so data that inflates
    // to less than rawSize is caught as well as data that does not fit.
    uLongf n = e.rawSize;
    if (uncompress(raw.data(), &n, stored.data(), uLong(stored.size())) != Z_OK || n != e.rawSize) {
      Debug::LogError(Format("{0}: asset {1} is damaged", name(), e.name));
      return nullptr;
    }
    // The span now points into raw, which therefore has to live until the object is built.
    stored = raw;
  }
  const std::string text(stored.begin(), stored.end());
  Ref<EngineObject> obj;
  try {
    switch (e.kind) {
      case BundleAssetKind::Template: {
        Ref<Template> t = Template::Parse(e.name, text);
        // Textures named by the template are looked up in this same bundle, and share its slots
        // with direct loads.
        t->TakeTextures([this](const std::string& n) { return LoadAsset<Texture2D>(n); });
        obj = t;
        break;
      }
      case BundleAssetKind::Texture: obj = Texture2D::FromPng(e.name, stored); break;
      case BundleAssetKind::Text:
      case BundleAssetKind::Bytes: obj = MakeRef<TextAsset>(e.name, text); break;
      case BundleAssetKind::Sprite: {
        if (e.parent < 0 || index_.entries[size_t(e.parent)].kind != BundleAssetKind::Texture) {
          Debug::LogError(Format("{0}: sprite {1} has no texture", name(), e.name));
          break;
        }
        // Goes through the slot, so sprites cut from one texture share one object while it is
        // alive.
        auto tex = DynamicRefCast<Texture2D>(Materialize(size_t(e.parent)));
        // With exceptions off, bad JSON gives a discarded value, which the is_object test below
        // turns away.
        json j = json::parse(text, nullptr, false);
        if (!tex || !j.is_object()) {
          Debug::LogError(Format("{0}: sprite {1} is damaged", name(), e.name));
          break;
        }
        // A missing or malformed rect falls back to the whole texture, and a missing or malformed
        // pivot to its centre.
        Rect rc(0, 0, float(tex->width()), float(tex->height()));
        if (auto r = j.find("rect"); r != j.end() && r->is_array() && r->size() == 4 && (*r)[0].is_number() &&
                                     (*r)[1].is_number() && (*r)[2].is_number() && (*r)[3].is_number())
          rc = Rect((*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>());
        Vector2 pivot(0.5f, 0.5f);
        if (auto p = j.find("pivot"); p != j.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() &&
                                      (*p)[1].is_number())
          pivot = Vector2((*p)[0].get<float>(), (*p)[1].get<float>());
        obj = MakeRef<Sprite>(e.name, tex, rc, pivot);
        break;
      }
      case BundleAssetKind::AudioClip: {
        json j = json::parse(text, nullptr, false);
        if (!j.is_object()) {
          Debug::LogError(Format("{0}: audio clip {1} is damaged", name(), e.name));
          break;
        }
        obj = MakeRef<OvyraEngine::AudioClip>(e.name, Num(j, "length", 0), Int(j, "frequency", 44100),
                                              Int(j, "channels", 1));
        break;
      }
      case BundleAssetKind::AnimationClip: {
        json j = json::parse(text, nullptr, false);
        if (!j.is_object()) {
          Debug::LogError(Format("{0}: animation clip {1} is damaged", name(), e.name));
          break;
        }
        auto clip = MakeRef<OvyraEngine::AnimationClip>(e.name, Num(j, "length", 1));
        clip->wrapMode = WrapMode(Int(j, "wrapMode", 0));
        obj = clip;
        break;
      }
      case BundleAssetKind::Shader: {
        json j = json::parse(text, nullptr, false);
        auto n = j.is_object() ? j.find("name") : j.end();
        if (n == j.end() || !n->is_string() || n->get<std::string>().empty()) {
          Debug::LogError(Format("{0}: shader {1} is damaged", name(), e.name));
          break;
        }
        // A shader name stands for one shader, whichever bundle brought it.
        Ref<OvyraEngine::Shader> sh = OvyraEngine::Shader::Named(n->get<std::string>());
        // Only an explicit false marks the shader unsupported; a missing or non-boolean value
        // counts as true. The object is shared by name, so this and the tags below also change it
        // for its other users.
        sh->isSupported = !j.contains("supported") || !j["supported"].is_boolean() || j["supported"].get<bool>();
        if (auto t = j.find("tags"); t != j.end() && t->is_object())
          for (auto& [k, v] : t->items())
            if (v.is_string()) sh->tags[k] = v.get<std::string>();
        OvyraEngine::Shader::AddKnown(sh->name());
        obj = sh;
        break;
      }
    }
  } catch (const std::exception& ex) {
    // One asset that fails to build is logged and yields null; the bundle's other assets can still
    // be loaded.
    Debug::LogError(Format("{0}: asset {1} not loaded: {2}", name(), e.name, ex.what()));
    obj.Reset();
  }
  loaded_[i] = obj;
  return obj;
}

// Names may repeat, across types or within one. The first entry that fits the type and can be
// built wins, so a damaged one falls through to the next. Sub-assets are found by name too.
Ref<EngineObject> AssetBundle::LoadAsset(std::string_view name, const Type* type) {
  if (unloaded_) return nullptr;
  for (size_t i = 0; i < index_.entries.size(); ++i)
    if (index_.entries[i].name == name && Matches(i, type))
      if (auto o = Materialize(i)) return o;
  return nullptr;
}

std::vector<Ref<EngineObject>> AssetBundle::LoadAllAssets(const Type* type) {
  std::vector<Ref<EngineObject>> out;
  if (unloaded_) return out;
  for (size_t i = 0; i < index_.entries.size(); ++i)
    if (Matches(i, type))
      if (auto o = Materialize(i)) out.push_back(o);
  return out;
}

// Main asset first, then its sub-assets in table order. The type filter applies to the main asset
// only, so asking for a texture still returns its sprites.
std::vector<Ref<EngineObject>> AssetBundle::LoadAssetWithSubAssets(std::string_view name, const Type* type) {
  std::vector<Ref<EngineObject>> out;
  if (unloaded_) return out;
  for (size_t i = 0; i < index_.entries.size(); ++i) {
    if (index_.entries[i].name != name || index_.entries[i].parent >= 0 || !Matches(i, type)) continue;
    auto main = Materialize(i);
    if (!main) continue;
    out.push_back(main);
    for (size_t k = 0; k < index_.entries.size(); ++k)
      if (index_.entries[k].parent == int32_t(i))
        if (auto s = Materialize(k)) out.push_back(s);
    break;
  }
  return out;
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const Type* type) {
  Ref<AssetBundleRequest> req(new AssetBundleRequest());
  Ref<AssetBundle> self(this);
  // The view may not outlive this call, while the step runs later, so the name is copied.
  std::string n(name);
  // self keeps the bundle object alive until the step runs. If it is unloaded in the meantime, the
  // request still completes, with no assets.
  req->Pump([req = req.Get(), self, n, type] {
    if (auto o = self->LoadAsset(n, type)) req->allAssets_.push_back(o);
    req->Complete();
    return true;
  });
  return req;
}

Ref<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const Type* type) {
  Ref<AssetBundleRequest> req(new AssetBundleRequest());
  Ref<AssetBundle> self(this);
  req->Pump([req = req.Get(), self, type] {
    req->allAssets_ = self->LoadAllAssets(type);
    req->Complete();
    return true;
  });
  return req;
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string_view name, const Type* type) {
  Ref<AssetBundleRequest> req(new AssetBundleRequest());
  Ref<AssetBundle> self(this);
  std::string n(name);
  req->Pump([req = req.Get(), self, n, type] {
    req->allAssets_ = self->LoadAssetWithSubAssets(n, type);
    req->Complete();
    return true;
  });
  return req;
}

bool AssetBundle::Contains(std::string_view name) const {
  if (unloaded_) return false;
  for (const auto& e : index_.entries)
    if (e.name == name) return true;
  return false;
}

// Lists main assets only, whereas Contains also answers true for the name of a sub-asset.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  for (const auto& e : index_.entries)
    if (e.parent < 0) out.push_back(e.name);
  return out;
}

// With false, loaded objects live on for whoever else holds them, and only the bundle's references
// go. A second call does nothing, so passing true after an earlier false destroys no objects.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  // Set before objects are destroyed, so a load requested during their destruction returns
  // nothing.
  unloaded_ = true;
  if (g_openCount) --g_openCount;
  if (unloadAllLoadedObjects)
    for (auto& o : loaded_)
      if (o && o->IsAlive()) EngineObject::DestroyImmediate(o.Get());
  loaded_.clear();
  bytes_.clear();
  // clear alone keeps the capacity; this asks for the memory itself to be released.
  bytes_.shrink_to_fit();
  index_.entries.clear();
}

// ---------------------------------------------------------------- scenes

Ref<SceneLoadRequest> SceneLoadRequest::LoadSceneAsync(const std::string& name, bool additive) {
  Ref<SceneLoadRequest> req(new SceneLoadRequest());
  // The scene itself is loaded by the scene manager; this request follows it.
  auto op = SceneManagement::SceneManager::LoadSceneAsync(
      name, additive ? SceneManagement::LoadSceneMode::Additive : SceneManagement::LoadSceneMode::Single);
  // Polls the manager's operation once per posted step and copies its progress, so this request
  // completes at the first step that finds the scene done.
  req->Pump([r = req.Get(), op] {
    if (!op->isDone()) {
      r->SetProgress(op->progress());
      return false;
    }
    r->Complete();
    return true;
  });
  return req;
}

}  // namespace OvyraEngine
