#pragma once
// The sample scene's walk data as the demo builds it (samples/scene/City01): the walk grid
// from the floor, the navigation mesh of its free cells and the alone areas of
// configuration 1, written into a package the file reader then opens.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/SourceTree.h"
#include "tools/blockbuild/BlockBuilder.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace OvyraTest {

inline std::string ReadCity01(const char* name) {
  std::ifstream in(SamplesDir() / "scene" / "City01" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds configs/block/City01/{City01.block, City01.pav, 1.area_alone}; the area words of
// configuration 1 are left in `words` for callers that add more configurations.
inline void AddCity01Ground(OvyraTools::PackageWriter& pkg, uint32_t& w, uint32_t& h, std::vector<uint32_t>& words) {
  OvyraTools::SimpleMesh mesh;
  std::string error;
  ASSERT_TRUE(OvyraTools::ParseObj(ReadCity01("floor.obj"), mesh, error)) << error;
  ASSERT_TRUE(OvyraTools::Block::ParseAreaText(ReadCity01("areas-1.txt"), w, h, words, error)) << error;
  const auto plan = OvyraTools::Block::FromMesh(mesh);
  pkg.AddFile("configs/block/City01/City01.block", OvyraTools::Block::Write(plan));
  OvyraTools::SimpleMesh free;
  ASSERT_TRUE(OvyraTools::ParseObj(OvyraTools::Block::FreeCellsObj(plan), free, error)) << error;
  OvyraTools::MirrorX(free);
  std::string pav;
  ASSERT_TRUE(OvyraTools::BuildPav(free, OvyraTools::NavBuildSettings{}, pav, error)) << error;
  pkg.AddFile("configs/block/City01/City01.pav", pav);
  pkg.AddFile("configs/block/City01/1.area_alone", OvyraTools::Block::AreaAlone(w, h, words));
}

}  // namespace OvyraTest
