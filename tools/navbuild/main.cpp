// navbuild <mesh.obj> <out.pav> [--mesh-frame]: builds a navigation mesh file. The mesh is
// taken in world coordinates and mirrored into the mesh frame unless --mesh-frame is given.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/navbuild/NavMeshBuilder.h"

int main(int argc, char** argv) {
  bool meshFrame = argc == 4 && std::strcmp(argv[3], "--mesh-frame") == 0;
  if (argc != 3 && !meshFrame) {
    std::fprintf(stderr, "usage: navbuild <mesh.obj> <out.pav> [--mesh-frame]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "navbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OvyraTools::SimpleMesh mesh;
  std::string error, pav;
  if (!OvyraTools::ParseObj(text, mesh, error)) {
    std::fprintf(stderr, "navbuild: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!meshFrame) OvyraTools::MirrorX(mesh);
  if (!OvyraTools::BuildPav(mesh, OvyraTools::NavBuildSettings{}, pav, error)) {
    std::fprintf(stderr, "navbuild: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(pav.data(), static_cast<std::streamsize>(pav.size()));
  if (!out) {
    std::fprintf(stderr, "navbuild: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
