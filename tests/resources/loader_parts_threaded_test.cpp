// ci: threaded
// The file-existence map's filler thread: it answers for the listed names while the main
// thread asks and adds, and a second filler waits until the first is joined.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "resources/ResourceLoaderManagerParts.h"

using namespace OvyraExtend::Game::ResourceLoader;
namespace fs = std::filesystem;

TEST(FileExistMapThreadTest, FillerAnswersWhileTheMainThreadAsksAndAdds) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("ldrfill_{}", getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr int kFiles = 2000;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) names.push_back(fmt::format("{:032x}", i));
  for (int i = 0; i < kFiles; i += 2) std::ofstream(dir / names[i]) << "x";
  VersionInfo::InfoMap infos;
  for (const auto& n : names) infos[n] = nullptr;

  FileExistMap map;
  ASSERT_TRUE(map.StartFill(dir.string(), infos));
  EXPECT_FALSE(map.StartFill(dir.string(), infos)) << "one filler at a time";
  // The main thread's own answers, given while the filler runs.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(map.Check(dir.string(), names[i]), i % 2 == 0);
  map.Cache("added", true);
  map.Join();
  EXPECT_FALSE(map.IsFilling());

  for (int i = 0; i < kFiles; ++i) {
    bool exists = false;
    ASSERT_TRUE(map.Cached(names[i], exists)) << i;
    EXPECT_EQ(exists, i % 2 == 0) << i;
  }
  bool exists = false;
  ASSERT_TRUE(map.Cached("added", exists));
  EXPECT_TRUE(exists);

  // Joined, a filler may start again; Clear joins it before forgetting.
  ASSERT_TRUE(map.StartFill(dir.string(), infos));
  map.Clear();
  EXPECT_FALSE(map.IsFilling());
  EXPECT_FALSE(map.Cached(names[0], exists));
  fs::remove_all(dir);
}
