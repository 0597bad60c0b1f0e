#pragma once
// The project's folders for tests, benchmarks and tools that read its sample data. Taken
// from the build, not from __FILE__, which a compiler cache may turn into a relative path.
//
//   std::ifstream f(OvyraTest::SamplesDir() / "configs" / "Attr.csv");
#include <filesystem>

namespace OvyraTest {

std::filesystem::path SourceDir();
inline std::filesystem::path SamplesDir() { return SourceDir() / "samples"; }

}  // namespace OvyraTest
