// The effect manager's late pass allocates nothing once warm: instances move between lists as
// nodes and the scratch lists are reused.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/fx/fx_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};
}  // namespace

// Counts, then allocates as the library does. Out of line, so that no caller pairs the
// inlined malloc with the library's delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The other plain forms go the same way, so that every delete meets a new of its own kind
// (the sorts' temporary buffers take the nothrow form).
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace fx_fixture;

namespace {

using EffectAllocations = EffectFixture;

TEST_F(EffectAllocations, TheLatePassAllocatesNothingOnceWarm) {
  Ref<GameObject> target = GameObject::Create("target");
  CommonEffectData follow = *table.GetEffectInfo(1);
  follow.AttachPositon = follow.AttachRotation = true;
  std::vector<Ref<EffectInstance>> held;
  for (int i = 0; i < 8; ++i)
    held.push_back(mgr->PlayEffect(follow, target->transform(), true, Vector3(), nullptr, 1, Vector3(), 3, false, Vector3()));
  for (int i = 0; i < 12; ++i) Play(2, false, Vector3(static_cast<float>(i), 0, 0));
  Arrive(Template(true));
  Arrive(Template(false));
  held[0]->Destory();  // a node to move from used to free
  Engine::Frame(0.1f);
  Effect* loop = Pooled("fx/loop", "loop_h");
  ASSERT_TRUE(loop);
  long counted = 0;
  auto pass = [&] {
    g_allocs = 0;
    g_counting = true;
    mgr->UpdateEffectInfo(false);
    g_counting = false;
    counted += g_allocs.load();
  };
  for (int k = 1; k < 8; ++k) {
    target->transform()->SetPosition(Vector3(static_cast<float>(k), 0, 0));
    held[static_cast<size_t>(k)]->Destory();
    pass();  // follows the target and moves the discarded node to the free list
    Engine::Frame(0.1f);
    held[static_cast<size_t>(k - 1)] = Play(1, true);  // back out of the free list
  }
  for (int k = 0; k < 25; ++k) {
    pass();  // the one-shots end after 2 s and move to the free list
    Engine::Frame(0.1f);
  }
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(Pooled("fx/once", "once_h")->free.Count(), 10u);
  EXPECT_EQ(loop->used.Count(), 7u);
}

}  // namespace
