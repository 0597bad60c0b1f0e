// MD5 texts, unpacking, device texts, memory figures and real time.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Clock.h"
#include "native/core/OvyraExtendNative.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace fs = std::filesystem;
using OvyraExtend::Vade;
using OvyraTools::PackageWriter;

namespace {

TEST(VadeMD5, KnownDigestsInLowerCaseAndWholeUtf8Text) {
  EXPECT_EQ(Vade::MD5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Vade::MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // A caller passing the character count (1) of a two-byte text still gets the digest of
  // the whole text, so two names that differ only after the count never collide.
  char* a = Vade_MD5String("\xC3\xA9", 1);
  char* b = Vade_MD5String("\xC3\xA8", 1);
  ASSERT_TRUE(a && b);
  EXPECT_STREQ(a, Vade::MD5String("\xC3\xA9").c_str());
  // The two texts are C3 A9 and C3 A8: they share the first byte, so a digest of one byte would be
  // the same for both.
  EXPECT_STRNE(a, b);
  // The C entry hands over a text that the caller gives back through its own release function.
  Vade_ReleaseMD5String(a);
  Vade_ReleaseMD5String(b);
  EXPECT_EQ(Vade_MD5String(nullptr, 0), nullptr);
}

class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/unpacktestXXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Gzip(const std::string& name, const std::string& bytes) {
    std::string p = (dir / name).string();
    gzFile f = gzopen(p.c_str(), "wb");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
    return p;
  }
  fs::path dir;
};

TEST_F(UnpackTest, PackedFileBecomesThePlainFile) {
  std::string payload(100000, 'a');
  // Every seventh byte changes, so the data is neither one long run nor random, and a misplaced
  // piece would show in the comparison.
  for (size_t i = 0; i < payload.size(); i += 7) payload[i] = static_cast<char>(i);
  std::string src = Gzip("a.gz", payload), dst = (dir / "a.bin").string();
  EXPECT_EQ(Vade::Unpack(src, dst), 0);
  std::string out;
  ASSERT_TRUE(PackageWriter::ReadFile(dst, out));
  EXPECT_EQ(out, payload);
}

TEST_F(UnpackTest, BadSourcesFailAndLeaveNoOutput) {
  std::string good;
  PackageWriter::ReadFile(Gzip("g.gz", std::string(5000, 'x')), good);
  std::string truncated = good.substr(0, good.size() / 2);
  std::string badCrc = good;
  // A gzip file ends with a 4-byte CRC and a 4-byte length, so the sixth byte from the end is
  // within the CRC. The packed data stays intact, and only checking the trailer can detect this.
  badCrc[badCrc.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
  PackageWriter::WriteFile(dir / "plain", "not packed at all");
  PackageWriter::WriteFile(dir / "trunc.gz", truncated);
  PackageWriter::WriteFile(dir / "crc.gz", badCrc);
  PackageWriter::WriteFile(dir / "empty", "");
  // "missing" is the one name with no file behind it.
  for (const char* name : {"plain", "trunc.gz", "crc.gz", "empty", "missing"}) {
    std::string dst = (dir / (std::string(name) + ".out")).string();
    EXPECT_NE(Vade::Unpack((dir / name).string(), dst), 0) << name;
    EXPECT_FALSE(fs::exists(dst)) << name;
    // Neither the target nor the ".unpack" file beside it may remain, so a failed unpack can't be
    // taken for a finished one.
    EXPECT_FALSE(fs::exists(dst + ".unpack")) << name;
  }
  EXPECT_NE(Vade_Unpack(nullptr, "x"), 0);
  EXPECT_NE(Vade_Unpack("x", ""), 0);
}

TEST(VadeMatch, DeviceTexts) {
  struct Case {
    const char* needle;
    const char* haystack;
    bool match;
  } cases[] = {
      {"Adreno 630", "Qualcomm Adreno 630", true},
      {"adreno 630", "Qualcomm ADRENO 630", true},
      {"Adreno 640", "Qualcomm Adreno 630", false},
      {"Mali-G7*", "Mali-G76 MP10", true},
      {"Mali-G7*", "ARM Mali-G76", false},  // a pattern covers the whole text
      {"*G76*", "ARM Mali-G76 MP10", true},
      {"SM-G9?0", "SM-G960", true},
      {"SM-G9?0", "SM-G9600", false},
      {"*", "anything", true},
      {"", "anything", false},
      {"a*b*c*d*e*f*g", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  // A plain needle may stand anywhere in the text, ignoring case. One with "*" or "?" must cover
  // all of it, and "?" takes exactly one character, so "SM-G9?0" fits SM-G960 but not SM-G9600.
  // The last case has many stars and no "b" to find; a matcher that retried every star in turn
  // would take extremely long to say no.
  for (const auto& c : cases) EXPECT_EQ(Vade::Match(c.needle, c.haystack), c.match) << c.needle << " / " << c.haystack;
  EXPECT_EQ(Vade_Match(nullptr, "x"), 0);
  EXPECT_EQ(Vade_Match("x", nullptr), 0);
}

TEST(VadeDevice, MemoryFiguresAndRealTime) {
  EXPECT_GT(Vade::GetSystemTotalMemeorySizeKB(), 1024);
  EXPECT_GT(Vade::GetCurrentMemUsageKB(), 0);
  EXPECT_LE(Vade::GetCurrentMemUsageKB(), Vade::GetSystemTotalMemeorySizeKB());
  OvyraEngine::ManualClock clock;
  // The manual clock is declared first and so destroyed last, which means the scope never refers
  // to a clock that is gone.
  OvyraEngine::ScopedClock scoped(clock);
  int64_t t0 = Vade::GetRealTime();
  clock.AdvanceMs(1500);
  // Time moves only when the test advances it, so the difference is exactly 1500 and no sleep is
  // needed.
  EXPECT_EQ(Vade::GetRealTime() - t0, 1500);
}

}  // namespace
