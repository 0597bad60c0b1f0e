// The list views: scrolling through 10,000 entries at 3 columns one pitch a frame, beside a
// plain loop doing the same transform writes and bind calls on a fixed array of items; the
// first creation of 40 items, beside 40 template clones; and, reported beside these, a
// 50-line chat of rich texts filled, and laid out again after an atlas rebuild.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Collections.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIControls.h"
#include "ui/lists/LuaListBox.h"
#include "ui/richtext/QenRichText.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// What every bind costs in both runs: the item learns its entry.
void Bind(GameObject* item, int index, const Ref<Object>& entry) {
  item->GetComponent<ListItem>()->IndexInData = index;
  benchmark::DoNotOptimize(entry.Get());
}

class BoundList final : public LuaListBox {
 protected:
  void onUpdateItem(int index, GameObject* item, const Ref<Object>& data, bool) override { Bind(item, index, data); }
};

Ref<ObjectList> Entries(int n) {
  Ref<ObjectList> l = MakeRef<ObjectList>();
  for (int i = 0; i < n; ++i) l->items.push_back(Box(int32_t{i}));
  return l;
}

struct ListFixture {
  Ref<GameObject> view, content;
  RectTransform* contentRect = nullptr;
  Ref<BoundList> list;
  explicit ListFixture(float viewHeight) {
    Debug::SetEcho(false);
    Engine::Reset();
    view = GameObject::Create("Scroll");
    static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(640, viewHeight));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    contentRect = static_cast<RectTransform*>(content->AddComponent<RectTransform>().Get());
    contentRect->SetAnchorMin(Vector2(0, 1));
    contentRect->SetAnchorMax(Vector2(0, 1));
    contentRect->SetPivot(Vector2(0, 1));
    content->transform()->SetParent(view->transform(), false);
    list = content->AddComponent<BoundList>();
    list->SetGap(Vector2(10, 10));
    list->SetItemSize(200, 100);
    list->nDelayBreakTime = 1e9f;  // all in one step: the budget is not what is measured
  }
  ~ListFixture() { Engine::Reset(); }
  void Finish() {
    for (int k = 0; k < 1000 && list->bStartItem; ++k) list->UpdateList();
  }
};

constexpr int kEntries = 10000;
constexpr float kPitch = 110;

// One pitch a frame, down to the end and back up again.
void BM_ListScroll10kEntries3Columns(benchmark::State& state) {
  ListFixture f(440);
  f.list->Data(Entries(kEntries));
  f.Finish();
  const int lines = kEntries / 3 - 4;
  int line = 0, dir = 1;
  for (auto _ : state) {
    line += dir;
    if (line == lines || line == 0) dir = -dir;
    f.contentRect->SetAnchoredPosition(Vector2(0, kPitch * static_cast<float>(line) + 1));
    f.list->UpdateList();
  }
  if (f.list->m_InstantiateItems.size() != 18u) state.SkipWithError("not 18 items");
}
BENCHMARK(BM_ListScroll10kEntries3Columns);

// The same writes without the list: a fixed ring of 18 items, each step moving the first
// line of 3 to the end, placing and binding it.
void BM_PlainScrollLoop10kEntries3Columns(benchmark::State& state) {
  ListFixture f(440);
  Ref<ObjectList> data = Entries(kEntries);
  f.list->Data(data);
  f.Finish();
  std::vector<Ref<RectTransform>> items = f.list->m_InstantiateItems;
  const int lines = kEntries / 3 - 4;
  int line = 0, dir = 1, first = 0;
  for (auto _ : state) {
    line += dir;
    if (line == lines || line == 0) dir = -dir;
    f.contentRect->SetAnchoredPosition(Vector2(0, kPitch * static_cast<float>(line) + 1));
    std::rotate(items.begin(), items.begin() + 3, items.end());
    first = (first + 3) % kEntries;
    for (int k = 0; k < 3; ++k) {
      const int index = (first + 15 + k) % kEntries;
      RectTransform* it = items[static_cast<size_t>(15 + k)].Get();
      it->SetAnchoredPosition(Vector2(static_cast<float>(index % 3) * 210, -static_cast<float>(index / 3) * kPitch));
      GameObject* go = it->gameObject();
      if (!go->activeSelf()) go->SetActive(true);
      Bind(go, index, data->GetItem(index));
    }
  }
}
BENCHMARK(BM_PlainScrollLoop10kEntries3Columns);

// A view tall enough that 40 entries are fewer than the grid: exactly 40 items are made.
void BM_ListFirstCreation40Items(benchmark::State& state) {
  ListFixture f(1400);
  Ref<ObjectList> data = Entries(40);
  for (auto _ : state) {
    f.list->Data(data);
    f.Finish();
    state.PauseTiming();
    if (f.list->m_InstantiateItems.size() != 40u) state.SkipWithError("not 40 items");
    for (auto& it : f.list->m_InstantiateItems) EngineObject::DestroyImmediate(it->gameObject());
    f.list->m_InstantiateItems.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListFirstCreation40Items);

void BM_Clone40Templates(benchmark::State& state) {
  ListFixture f(1400);
  GameObject* cell = f.list->m_Cell->gameObject();
  std::vector<Ref<GameObject>> copies;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) copies.push_back(EngineObject::Instantiate(cell, nullptr));
    state.PauseTiming();
    for (auto& c : copies) EngineObject::DestroyImmediate(c.Get());
    copies.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone40Templates);


// ---- the chat: one rich text per item, a line with a colour, a link and an emote

class ChatList final : public LuaListBox {
 public:
  std::vector<std::string> lines;

 protected:
  void onCreateItem(GameObject* item) override {
    Ref<GameObject> t = GameObject::Create("Text");
    static_cast<RectTransform*>(t->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(600, 80));
    Ref<QenRichText> text = t->AddComponent<QenRichText>();
    text->SetFont(Font::GetBuiltin("Arial.ttf").Get());
    t->transform()->SetParent(item->transform(), false);
  }
  void onUpdateItem(int index, GameObject* item, const Ref<Object>&, bool) override {
    if (Ref<QenRichText> t = item->GetComponentInChildren<QenRichText>())
      t->SetText(lines[static_cast<size_t>(index) % lines.size()]);
  }
};

struct ChatFixture {
  Ref<GameObject> view, content;
  Ref<ChatList> list;
  ChatFixture() {
    Debug::SetEcho(false);
    Engine::Reset();
    QenRichText::Init();
    view = GameObject::Create("Scroll");
    static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(600, 4400));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    content->AddComponent<RectTransform>();
    content->transform()->SetParent(view->transform(), false);
    list = content->AddComponent<ChatList>();
    for (int i = 0; i < 50; ++i)
      list->lines.push_back("<color=#FFAA00>Player" + std::to_string(i) + "</color>: meet at <url=item" +
                            std::to_string(i) + "><u>the gate</u></url> now <emote=5>");
    list->SetItemSize(600, 80);
    list->nDelayBreakTime = 1e9f;
  }
  ~ChatFixture() { Engine::Reset(); }
};

void BM_Chat50LinesFilled(benchmark::State& state) {
  ChatFixture f;
  Ref<ObjectList> data = Entries(50);
  for (auto _ : state) {
    f.list->Data(data);
    for (int k = 0; k < 100 && f.list->bStartItem; ++k) f.list->UpdateList();
    state.PauseTiming();
    if (f.list->m_InstantiateItems.size() != 50u) state.SkipWithError("not 50 lines");
    for (auto& it : f.list->m_InstantiateItems) EngineObject::DestroyImmediate(it->gameObject());
    f.list->m_InstantiateItems.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Chat50LinesFilled);

// Every line lays itself out again in the frame after the atlas moved its glyphs.
void BM_Chat50LinesAtlasRebuild(benchmark::State& state) {
  ChatFixture f;
  f.list->Data(Entries(50));
  for (int k = 0; k < 100 && f.list->bStartItem; ++k) f.list->UpdateList();
  Engine::Frame(0.02f);  // the texts start
  Ref<Font> font = Font::GetBuiltin("Arial.ttf");
  for (auto _ : state) {
    Font::textureRebuilt().Invoke(font.Get());
    Engine::Frame(0.02f);
  }
}
BENCHMARK(BM_Chat50LinesAtlasRebuild);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_ListScroll10kEntries3Columns", "BM_PlainScrollLoop10kEntries3Columns", 1.5},
                                {"BM_ListFirstCreation40Items", "BM_Clone40Templates", 1.3})
