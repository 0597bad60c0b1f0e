// Area data of any bytes over a small grid, then block tests and paths under masks the
// input also picks: no read outside the data, every path request ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "scene/MateScene.h"
#include "tools/blockbuild/BlockBuilder.h"

using namespace OvyraExtend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OvyraEngine::Debug::SetEcho(false);
  static const std::string gridBytes = [] {
    auto plan = OvyraTools::Block::Maze(17, 13, 3);
    return OvyraTools::Block::Write(plan);
  }();
  MateScene g;
  if (!g.LoadMateInfoData(reinterpret_cast<const uint8_t*>(gridBytes.data()), gridBytes.size())) return 0;
  uint32_t masks[2] = {0, 0};
  if (size) std::memcpy(masks, data, std::min(size, sizeof masks));
  // Most inputs should pass the header so that the cell words are exercised.
  std::vector<uint8_t> area(data, data + size);
  if (area.size() >= 12 && area[0] == 'A') {
    const uint32_t header[3] = {MateScene::areaAloneMagic, 17, 13};
    std::memcpy(area.data(), header, sizeof header);
  }
  g.SetAreaAloneData(std::move(area));
  for (uint32_t m : masks) {
    g.SetAreaAloneMaskFlagRaw(m);
    for (uint32_t y = 0; y < 14; ++y)
      for (uint32_t x = 0; x < 18; ++x) {
        g.IsBlock(x, y, true);
        g.IsBlock(x, y, false);
      }
    std::vector<OvyraEngine::Vector2> path;
    g.CreatePath({1.5f, 1.5f}, {15.5f, 11.5f}, FindPathType::Normal, 0, path);
    g.CreatePath({1.5f, 11.5f}, {15.5f, 1.5f}, FindPathType::ForceAstar, 2, path);
  }
  g.SetAreaAloneMaskFlag(masks[1]);
  return 0;
}
