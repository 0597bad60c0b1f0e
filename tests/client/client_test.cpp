/*
 * Runs the client executable as a child process and judges it by its exit status and printed text
 * alone. Each test builds a command line, passes it to one helper that waits for the process to
 * end, and searches the captured output. Runs that start the client fully keep their data in a
 * temporary folder of the test. The frame count on the command line is what ends a successful run.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A code of -1 means that the process could not be started or did not exit normally, for example
// when a signal ended it.
struct Outcome {
  int code;
  std::string out;
};

// Runs the client to its end (it stops by itself after the frames asked for).
Outcome Client(const std::string& args) {
  // Error output is merged into the same pipe, so messages from both streams can be searched. The
  // shell splits the arguments, so paths in them must not contain spaces.
  std::string cmd = std::string(OVYRA_CLIENT_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, ""};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The output has been read to its end by now, so the child cannot be stuck on a full pipe while
  // this waits for it.
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path();
  }
  std::string Common() const { return "--persistent " + (dir / "data").string() + " --fps -1"; }
  OvyraTest::TempDir tmp{"ovyra-client"};
  fs::path dir;
};

TEST_F(ClientTest, StartsTheFacadeAndRunsTheFrames) {
  Outcome r = Client("--data " OVYRA_SAMPLES " --frames 12 " + Common());
  ASSERT_EQ(r.code, 0) << r.out;
  size_t dev = r.out.find("@@!!DeviceInfo| DeviceType: ");
  size_t proc = r.out.find("@@!!ProcessInfo| procCount: ");
  size_t gfx = r.out.find("@@!!GfxInfo| gfxDeviceName: ");
  ASSERT_NE(dev, std::string::npos) << r.out;
  EXPECT_LT(dev, proc);
  EXPECT_LT(proc, gfx);
  size_t at = 0;
  for (const char* m : {"EventManager", "LuaManager", "SettingManager", "SoundManager", "TimeManager",
                        "NetworkManager", "ResourceManager", "ObjectPoolManager", "LogicManager", "GameManager",
                        "EffectManager", "PlotManager", "ShaderManager", "QualityManager", "UIEffectManager",
                        "UISoundManager", "TaskManager", "CustomSceneManager"}) {
    // Each search starts at the previous match, which enforces the order. The leading space and
    // the line end make the name match whole: SoundManager is not found inside UISoundManager.
    size_t p = r.out.find(std::string(" ") + m + "\n", at);
    ASSERT_NE(p, std::string::npos) << m << "\n" << r.out;
    at = p;
  }
  EXPECT_NE(r.out.find("frames run: 12"), std::string::npos) << r.out;
}

// The whole start and the exit: under the sanitizer build a use after free, undefined
// behaviour or a leak at exit is a report and a failed status.
TEST_F(ClientTest, ARunEndsWithoutASanitizerReport) {
  Outcome r = Client("--data " OVYRA_SAMPLES " --frames 600 " + Common());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("frames run: 600"), std::string::npos) << r.out;
  // The text is searched as well as the status, because the undefined behaviour sanitizer by
  // default reports and carries on.
  for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
    EXPECT_EQ(r.out.find(report), std::string::npos) << r.out;
}

TEST_F(ClientTest, FatalStartUpErrorsExitNonZeroWithAReason) {
  Outcome missing = Client("--data " + (dir / "nowhere").string() + " --frames 3 " + Common());
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("fatal start-up error: the package folder"), std::string::npos) << missing.out;

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // client reads it.
  std::ofstream(dir / "bad.json") << R"({"key": "too-short"})";
  Outcome bad = Client("--data " OVYRA_SAMPLES " --settings " + (dir / "bad.json").string() + " --frames 3 " + Common());
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("build settings"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("too-short"), std::string::npos) << "a secret setting was echoed";

  // An option without its value is a usage error with status 2, distinct from the 1 of a failed
  // start.
  Outcome usage = Client("--frames");
  EXPECT_EQ(usage.code, 2);
}

}  // namespace
