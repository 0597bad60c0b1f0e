// Picture files of the device through a portrait's ShowLocalSelecltPic: random bytes, PNG
// and JPEG pictures cut short or with bytes changed, at random sizes. A size outside
// 1..2048 is refused with the image as it was; a file that does not decode keeps the old
// image; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "platform/PhotoControl.h"
#include "tests/support/PngBytes.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<int32_t>(v);
  }
};

struct World {
  World() {
    Debug::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("fuzz_local_pic_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ApplicationFacts f = Application::Facts();
    f.persistentDataPath = dir.string();
    Application::SetFacts(f);
    png = test_support::PngBytes(4, 4);
    jpeg = test_support::JpegBytes(4, 4);
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::string png, jpeg;
};

// The file's bytes: raw input, or a picture cut at a chosen length with a few bytes changed.
std::string Bytes(Input& in, const World& w) {
  const uint8_t kind = in.Byte();
  std::string out;
  if (kind % 3 == 0) {
    out.assign(reinterpret_cast<const char*>(in.data + in.at), in.size - in.at);
    in.at = in.size;
    return out;
  }
  out = kind % 3 == 1 ? w.png : w.jpeg;
  const size_t cut = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % (out.size() + 1);
  out.resize(cut);
  for (int n = in.Byte() % 8; n > 0 && !out.empty(); --n) {
    const size_t at = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % out.size();
    out[at] = static_cast<char>(in.Byte());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  Input in{data, size};
  Engine::Reset();
  Ref<GameObject> go = GameObject::Create("Head");
  Ref<Image> image = go->AddComponent<Image>();
  Ref<PhotoComponent> photo = go->AddComponent<PhotoComponent>();
  const Ref<Sprite> old = MakeRef<Sprite>("old", nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f));
  image->sprite = old;

  const uint8_t pick = in.Byte();
  int32_t picSize = in.Int();
  if (pick & 1) picSize = static_cast<int32_t>(static_cast<uint32_t>(picSize) % 2100);  // mostly near the range
  const std::filesystem::path file = world.dir / ((pick & 2) ? "pic.png" : "pic.jpg");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = Bytes(in, world);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const bool inRange = picSize >= 1 && picSize <= PhotoComponent::kMaxLocalPicSize;
  bool refused = false;
  try {
    photo->ShowLocalSelecltPic(file.string(), picSize);
  } catch (const ArgumentOutOfRangeException&) {
    refused = true;
  }
  if (refused == inRange) std::abort();  // exactly the sizes outside the range are refused
  if (refused && image->sprite != old) std::abort();
  if (image->sprite != old) {
    // A new picture only from a file that decoded to a real texture.
    Texture2D* t = image->sprite ? image->sprite->texture() : nullptr;
    if (!t || t->width() <= 0 || t->height() <= 0) std::abort();
  }
  EngineObject::DestroyImmediate(go.Get());
  Engine::Reset();
  return 0;
}
