#pragma once
// The project's folders for tests, benchmarks and tools that read its sample data. Taken
// from the build, not from __FILE__, which a compiler cache may turn into a relative path.
//
//   std::ifstream f(OvyraTest::SamplesDir() / "configs" / "Attr.csv");
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace OvyraTest {

std::filesystem::path SourceDir();
inline std::filesystem::path SamplesDir() { return SourceDir() / "samples"; }
// The text of a sample bundle's source (samples/bundles/src/<file>); empty when it is missing.
inline std::string BundleSource(const std::string& file) {
  std::ifstream in(SamplesDir() / "bundles" / "src" / file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace OvyraTest
