#pragma once
// The plot manager with the real event classes. Template and clip loads wait until the
// test delivers them (by asset name, from JSON) or fails them; the raw packets the
// actors send are recorded.
#include <string>
#include <vector>

#include "actors/CustomActor.h"
#include "engine/bundle/Template.h"
#include "engine/ui/UIControls.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "plot/PlotEventUtil.h"
#include "tests/plot/plot_fixture.h"

namespace plot_events {

using namespace plot_fixture;

inline const char* kPlotMain =
    R"({"name": "PlotMain", "children": [{"name": "right_top", "components": [{"type": "Button"}]}]})";

struct Load {
  std::string bundle, asset;
  bool clip = false;
  PlotEventUtil::Arrived arrived;
  PlotEventUtil::Failed failed;
};

class EventsFixture : public PlotFixture {
 public:
  void SetUp() override {
    PlotFixture::SetUp();
    RegisterUITemplateComponents();
    plot->SetEventTable(nullptr);
    PlotEventUtil::assetLoader = [this](const std::string& b, const std::string& a, bool clip,
                                        PlotEventUtil::Arrived arrived, PlotEventUtil::Failed failed) {
      loads.push_back({b, a, clip, std::move(arrived), std::move(failed)});
    };
    savedSend = CustomActor::sendRawPacket;
    CustomActor::sendRawPacket = [this](ByteBuffer& b) {
      packets.emplace_back(b.Data(), b.Data() + b.WritePosition());
    };
    Lua("DupModule = {} function DupModule.CompletePlot() calls[#calls + 1] = 'CompletePlot' end");
  }
  void TearDown() override {
    PlotEventUtil::assetLoader = nullptr;
    CustomActor::sendRawPacket = savedSend;
    PlotFixture::TearDown();
  }

  Load* Pending(const std::string& asset) {
    for (auto& l : loads)
      if (l.asset == asset && (l.arrived || l.failed)) return &l;
    return nullptr;
  }
  // Delivers the first waiting load of that asset as a template from JSON; false when
  // none waits. Answers whether the event kept it through kept.
  bool Deliver(const std::string& asset, const std::string& json, bool* kept = nullptr) {
    Load* l = Pending(asset);
    if (!l) return false;
    auto arrived = std::move(l->arrived);
    l->arrived = nullptr;
    l->failed = nullptr;
    Ref<OvyraEngine::Template> t = OvyraEngine::Template::Parse(asset, json);
    const bool k = arrived(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{t}));
    if (kept) *kept = k;
    return true;
  }
  bool DeliverClip(const std::string& asset, float length) {
    Load* l = Pending(asset);
    if (!l) return false;
    auto arrived = std::move(l->arrived);
    l->arrived = nullptr;
    l->failed = nullptr;
    Ref<AnimationClip> c = MakeRef<AnimationClip>(asset, length);
    arrived(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{c}));
    return true;
  }
  bool FailLoad(const std::string& asset) {
    Load* l = Pending(asset);
    if (!l) return false;
    auto failed = std::move(l->failed);
    l->arrived = nullptr;
    l->failed = nullptr;
    if (failed) failed();
    return true;
  }
  // Writes and plays plot 1 and delivers its interface.
  void Start(const std::vector<std::vector<std::string>>& events, const std::vector<std::string>& header = {}) {
    loads.clear();  // what the last plot left waiting
    Write(1, Plot(events, header));
    Play(1);
    ASSERT_TRUE(plot->IsPlaying());
    ASSERT_TRUE(Deliver("PlotMain", kPlotMain));
  }
  Camera* PlotCamera() { return plot->GetCamera(); }
  // The child "event i" of the manager, or null once it is gone.
  GameObject* EventObject(int i) {
    Transform* t = gm->transform()->Find("event " + std::to_string(i));
    return t && t->gameObject()->IsAlive() ? t->gameObject() : nullptr;
  }
  template <class T>
  T* EventOf(int i) {
    GameObject* go = EventObject(i);
    return go ? go->GetComponent<T>().Get() : nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::vector<Load> loads;
  std::vector<std::vector<uint8_t>> packets;
  std::function<void(ByteBuffer&)> savedSend;
};

}  // namespace plot_events
