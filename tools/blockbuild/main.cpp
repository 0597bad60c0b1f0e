// blockbuild: walk grids and area maps for scenes and tests.
//   blockbuild text <grid.txt> <out.block> [<free.obj>]
//   blockbuild obj <floor.obj> <out.block> [<free.obj>]
//   blockbuild maze <width> <height> <seed> <out.block> [<free.obj>]
//   blockbuild area <areas.txt> <out.area_alone>
// The optional OBJ holds the free cells, for tools/navbuild to make the matching ".pav".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/blockbuild/BlockBuilder.h"

namespace {

// Reads the file as raw bytes, so line endings reach the parsers unchanged. False means only that
// the file could not be opened; an empty file gives an empty string and true.
bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Binary mode matters on Windows, where text mode would turn each 0x0A byte of a grid into two
// bytes. An existing file is replaced.
bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "blockbuild: %s\n", text.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: blockbuild text <grid.txt> <out.block> [<free.obj>]\n"
               "       blockbuild obj <floor.obj> <out.block> [<free.obj>]\n"
               "       blockbuild maze <width> <height> <seed> <out.block> [<free.obj>]\n"
               "       blockbuild area <areas.txt> <out.area_alone>\n");
  return 2;
}

// The shared last step of the text, obj and maze modes. The grid is written before the optional
// OBJ, so a failure on the OBJ leaves the new grid on disk.
int Emit(const OvyraTools::Block::Plan& plan, const char* out, const char* obj) {
  // Triangle numbers are 16-bit in the file.
  if (plan.tris.size() > 65536) return Fail("more than 65536 ground triangles");
  // Finish, called through Write, narrows each triangle's index to uint16_t, so the count has to
  // be checked first: 65536 triangles use indexes 0 to 65535, and one more would wrap to 0.
  if (!WriteFile(out, OvyraTools::Block::Write(plan))) return Fail(std::string("cannot write ") + out);
  if (obj && !WriteFile(obj, OvyraTools::Block::FreeCellsObj(plan))) return Fail(std::string("cannot write ") + obj);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::string text, error;
  OvyraTools::Block::Plan plan;
  // A known mode with the wrong number of arguments matches none of the branches and ends at the
  // usage text with exit code 2; failures while working return 1.
  if ((mode == "text" || mode == "obj") && (argc == 4 || argc == 5)) {
    if (!ReadFile(argv[2], text)) return Fail(std::string("cannot read ") + argv[2]);
    if (mode == "text") {
      if (!OvyraTools::Block::ParseText(text, plan, error)) return Fail(std::string(argv[2]) + ": " + error);
    } else {
      OvyraTools::SimpleMesh mesh;
      if (!OvyraTools::ParseObj(text, mesh, error)) return Fail(std::string(argv[2]) + ": " + error);
      plan = OvyraTools::Block::FromMesh(mesh);
    }
    return Emit(plan, argv[3], argc == 5 ? argv[4] : nullptr);
  }
  if (mode == "maze" && (argc == 6 || argc == 7)) {
    const unsigned long w = std::strtoul(argv[2], nullptr, 10), h = std::strtoul(argv[3], nullptr, 10);
    // Checked before the narrowing to uint32_t. Text that is no number parses as 0 and is refused
    // here too. A side of 3 leaves just the one room at (1, 1) inside the border walls.
    if (w < 3 || h < 3 || w > 16384 || h > 16384) return Fail("maze sides run from 3 to 16384");
    plan = OvyraTools::Block::Maze(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                   static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    return Emit(plan, argv[5], argc == 7 ? argv[6] : nullptr);
  }
  if (mode == "area" && argc == 4) {
    if (!ReadFile(argv[2], text)) return Fail(std::string("cannot read ") + argv[2]);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> words;
    if (!OvyraTools::Block::ParseAreaText(text, w, h, words, error)) return Fail(std::string(argv[2]) + ": " + error);
    if (!WriteFile(argv[3], OvyraTools::Block::AreaAlone(w, h, words))) return Fail(std::string("cannot write ") + argv[3]);
    return 0;
  }
  return Usage();
}
