// Language texts with any placeholders through the lock countdown: a malformed or
// out-of-range placeholder is printed as it stands, nothing throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/SkillButton.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIElements.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Debug::SetEcho(false);
  if (size < 4) return 0;
  // The first bytes pick the remaining time; the rest is the text.
  const float left = static_cast<float>(data[0] | (data[1] << 8)) * 0.37f - 100;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string plain = FormatNumberedLenient(text, {"1", ":", "5"});
  // Text without braces comes back unchanged.
  if (text.find_first_of("{}") == std::string::npos && plain != text) std::abort();

  static Ref<GameObject> go = [] {
    Ref<GameObject> g = GameObject::Create("lock");
    g->AddComponent<Text>();
    return g;
  }();
  SkillButton button;
  button.txtOpenLv = go->GetComponent<Text>();
  button.sUnLock = text;
  button.UpdateLockTimeShow(left, 100);
  button.txtOpenLv.Reset();
  return 0;
}
