#pragma once
// Walk grids for the scene tests, made by the block builder as the tool makes them.
#include <memory>
#include <string>

#include "scene/MateScene.h"
#include "tools/blockbuild/BlockBuilder.h"

namespace OvyraTest {

inline std::shared_ptr<OvyraExtend::MateScene> LoadGrid(const std::string& bytes) {
  auto g = std::make_shared<OvyraExtend::MateScene>();
  if (!g->LoadMateInfoData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return nullptr;
  return g;
}

inline std::shared_ptr<OvyraExtend::MateScene> LoadGrid(const OvyraTools::Block::Plan& p) {
  return LoadGrid(OvyraTools::Block::Write(p));
}

// A w x h grid with a flat floor at height y over every cell.
inline OvyraTools::Block::Plan FlatPlan(uint32_t w, uint32_t h, float y = 0) {
  OvyraTools::Block::Plan p(w, h);
  p.AddQuad(0, 0, static_cast<float>(w), static_cast<float>(h), y, y);
  return p;
}

// 32 x 32: a wall at x = 15 for z 8..24, a floor at height 2 over z < 16, a ramp from
// height 2 at x 24 to 6 at x 28 over z 20..24, a cell (5, 20) half covered by a sloped
// triangle, the fallback height 7 at (20, 28).
inline OvyraTools::Block::Plan FixturePlan() {
  OvyraTools::Block::Plan p(32, 32);
  for (uint32_t z = 8; z <= 24; ++z) p.Block(15, z);
  p.heights[p.Cell(20, 28)] = 7;
  p.AddQuad(0, 0, 32, 16, 2, 2);
  p.AddQuad(24, 20, 28, 24, 2, 6);
  p.AddTri(5, 1, 20, 6, 3, 20, 5, 1, 21);
  return p;
}

}  // namespace OvyraTest
