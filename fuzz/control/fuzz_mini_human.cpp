// The crowd-battle mini-game from a script's start values and a player's stick: the 22
// values of InitMiniHumanGame, then stick events, each followed by a one-second frame, for
// up to 24 frames. Whatever the values, nothing crashes, every frame ends, and every held
// cell names a live soldier standing in that very cell.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Input.h"
#include "fuzz/support/InputReader.h"
#include "tests/control/mini_human_world.h"

using namespace mini_world;

namespace {

using Reader = fuzz_support::InputReader;

void CheckCells(const MiniHumanControl& c) {
  for (auto& [key, id] : c._posDicHumans) {
    auto it = c._dictHumans.find(id);
    if (it == c._dictHumans.end()) std::abort();  // a cell held by nobody
    const MiniHuman::Human& h = *it->second;
    uint32_t k = 0;
    if (h.nLastPosKey != key || !MiniHumanControl::TryPosKey(h.Pos(), h.nSize, k) || k != key) std::abort();
    if (key % MiniHumanControl::kZCells >= MiniHumanControl::kZCells) std::abort();
  }
}

}  // namespace

// The entropic schedule's bookkeeping over the crowd game's many features took more of each
// run than the game: the plain schedule runs three times as many inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char plain[] = "-entropic=0";
  args.push_back(plain);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MiniWorld world;
  Reader r{data, size};
  const auto u16 = [&] { return r.Take<uint16_t>(); };
  const auto u32 = [&] { return r.Take<uint32_t>(); };
  const auto f32 = [&] { return r.Take<float>(); };
  // Monster ids from a small set, so that soldiers exist as often as not.
  const auto mon = [&] { return static_cast<uint16_t>(kTank + u16() % 4); };
  const int32_t scene = (r.Take<uint8_t>() & 1) ? kScene : r.Take<int32_t>();
  const uint16_t ourTank = mon(), ourMin = mon(), ourBig = mon();
  const float myCD = f32();
  const uint16_t myNum = u16();
  const uint16_t enemyTank = mon(), enemyMin = mon(), enemyBig = mon();
  const float enemyCD = f32();
  const uint16_t enemyNum = u16(), bigCD = u16();
  const uint32_t win = u32(), fail = u32(), speed = u32(), sz = u32(), bigScore = u32();
  const uint16_t cond = u16();
  const uint32_t speedEnemy = u32();
  MiniHumanControl::InitMiniHumanGame(nullptr, scene, ourTank, ourMin, ourBig, myCD, myNum, enemyTank, enemyMin,
                                      enemyBig, enemyCD, enemyNum, bigCD, win, fail, speed, sz, bigScore, nullptr,
                                      nullptr, cond, speedEnemy);
  MiniHumanControl* c = world.Controller();
  Vector2 finger(100, 100);
  // 24 one-second frames: game time enough for spawns, marches and fights, at a twelfth of
  // the cost of 300 short ones.
  for (int frame = 0; frame < 24 && r.n > 0; ++frame) {
    const uint8_t op = r.Take<uint8_t>();
    const auto dx = static_cast<float>(r.Take<int8_t>()), dy = static_cast<float>(r.Take<int8_t>());
    switch (op % 5) {
      case 0:
        Input::InjectTouches({Touch{0, finger, Vector2(), 0, 1, TouchPhase::Began}});
        break;
      case 1:
        finger += Vector2(dx, dy);
        Input::InjectTouches({Touch{0, finger, Vector2(dx, dy), 0, 1, TouchPhase::Moved}});
        break;
      case 2:
        Input::InjectTouches({Touch{0, finger, Vector2(), 0, 1, TouchPhase::Ended}});
        break;
      case 3:
        Input::InjectTouches({});
        break;
      default:
        MiniHumanControl::SetMiniHumanGameState(op / 5 % 6);
        break;
    }
    Engine::Frame(1.0f);
    if (c) CheckCells(*c);
  }
  return 0;
}
