// Names from peers and scripts through an actor's SetName and SetHeaderName (and a talk
// bubble's text) to its head title: what the title stores is valid UTF-8 and carries no
// '<' that the rich text would read as markup. Input: up to three texts split at '\n'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DataManager.h"
#include "actors/MonsterData.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "engine/core/Log.h"
#include "ui/UIPools.h"

using namespace OvyraExtend;

namespace {
CustomActor* g_actor;

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
  // Monsters are made only from a row: table id 1 is a plain one, no model.
  static MonsterDataProvider monsterRows;
  MonsterInfo plain;
  plain.Id = 1;
  plain.ModelId = 0;
  monsterRows.AddMonsterInfo(plain);
  DataManager::monsterDataProvider = &monsterRows;
  g_actor = ActorMgr::CreateActor(ActorType::eMonster, 0, 1, 1, 0, 0, 0);
  if (!g_actor || !g_actor->headTitleComp) std::abort();
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

void Check(const std::string& stored) {
  if (!ValidUtf8(stored) || stored.find('<') != std::string::npos) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  std::vector<std::string> parts(3);
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && k < 2) {
      ++k;
      continue;
    }
    parts[k].push_back(static_cast<char>(data[i]));
  }
  HeadTitleController* t = g_actor->headTitleComp.Get();
  g_actor->SetName(parts[0]);
  Check(t->nameText);
  g_actor->SetName(parts[0], parts[1], parts[2]);
  for (const std::string* s : {&t->nameText, &t->unionName, &t->sCelebrityName}) Check(*s);
  g_actor->SetHeaderName(parts[2], parts[0], parts[1]);
  for (const std::string* s : {&t->nameText, &t->unionName, &t->sCelebrityName}) Check(*s);
  g_actor->GetTalkController(true)->Say(parts[1], 1, 0, 1, 0);
  Check(g_actor->GetTalkController(false)->content);
  return 0;
}
