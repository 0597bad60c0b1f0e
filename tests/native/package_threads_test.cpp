// ci: threaded
// Package reads from worker threads (script loading) while the main thread switches the
// reader's cache state.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace {

TEST(PackageThreads, ConcurrentReadsSeeWholeFiles) {
  char tmpl[] = "/tmp/pkgthreadsXXXXXX";
  std::filesystem::path root = mkdtemp(tmpl);
  OvyraTools::PackageWriter w;
  // Each file has its own length and letter, so file 3 is 1003 times "d". A read that is cut short
  // or mixed with another file can't equal the expected text.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(w.AddFile("script/m" + std::to_string(i) + ".lua", std::string(1000 + i, static_cast<char>('a' + i))));
  ASSERT_TRUE(w.Write(root));
  ASSERT_EQ(OvyraExtend::Vade::SetAPKPath(root.string()), 1);
  // This folder is never created, so the reads have to come from the package.
  OvyraExtend::Vade::SetCachePath((root / "cache").string());

  // Four threads add to this count, so it is atomic; the main thread checks it once they are done.
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) {
        // The offset by thread keeps the readers on neighbouring files while they all go through
        // the same twenty.
        int i = (k + t) % 20;
        auto data = OvyraExtend::Vade::GetPkgFileDataAsString("script/m" + std::to_string(i) + ".lua", true);
        if (!data || *data != std::string(1000 + i, static_cast<char>('a' + i))) ++wrong;
      }
    });
  for (int k = 0; k < 100; ++k) OvyraExtend::Vade::SetCacheState(k % 2 == 0);
  // All readers must finish before the count is read and the folder is removed.
  for (auto& r : readers) r.join();
  EXPECT_EQ(wrong, 0);
  OvyraExtend::Vade::SetCacheState(false);
  std::filesystem::remove_all(root);
}

}  // namespace
