/*
 * Checks the client's checksum, time, parsing, file access and device query helpers against fixed
 * tables of inputs and results. The CRC tests compare with a slow bitwise version kept here, while
 * the other tests share a fixture that resets process state and points the application's folders
 * at a temporary directory. Device answers are planted beforehand through application and system
 * facts, AndroidBridge answers or a stand-alone SDK object, and the Util call then reads them.
 * Some results are cached after the first call, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/AndroidTool.h"
#include "framework/Crc32.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "framework/UtilDevice.h"
#include "framework/ZubrSDKInterface.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/ProcessState.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// The CRC exactly as the client defines it: over UTF-16 units, low byte of each, bit by bit.
uint32_t ReferenceCrc(uint32_t seed, const std::u16string& text) {
  // The general path would give the same, since inverting the seed twice with nothing in between
  // returns it.
  if (text.empty()) return seed;
  // Inverting at the start and at the end is what makes chaining work: the second call's first
  // inversion undoes the last one of the call before, so hashing "1234" and then "56789" equals
  // hashing the whole.
  uint32_t c = ~seed;
  for (char16_t u : text) {
    // The high byte of a unit is dropped, so U+4E2D adds just 0x2D. Bits are then taken lowest
    // first.
    c ^= static_cast<uint32_t>(u) & 0xFF;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

TEST(Crc32Test, StandardCrcOverTheLowBytesOfUtf16Units) {
  // 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
  EXPECT_EQ(Crc32::hash(0, "123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32::hash(0x1234, ""), 0x1234u) << "empty text keeps the seed";
  EXPECT_EQ(Crc32::hash(Crc32::hash(0, "1234"), "56789"), 0xCBF43926u) << "chaining";

  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  // Pairs the UTF-8 input with the units it must decode to. U+1F600 becomes D83D DE00 and so adds
  // the bytes 3D and 00, while each U+FFFD adds FD. How many replacements a malformed run yields
  // therefore changes the checksum. The literal before "A" is split because a hex escape would
  // otherwise take the A as another digit.
  const Case cases[] = {
      {"LoginRequest", u"LoginRequest"},
      {"caf\xC3\xA9", u"caf\u00E9"},                // two-byte sequence
      {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},  // only the low byte of each unit counts
      {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},      // a surrogate pair is two units
      {"bad\xFFtail", u"bad\uFFFDtail"},            // a malformed byte reads as U+FFFD
      {"x\xE4\xB8" "A", u"x\uFFFDA"},                // a cut sequence is one U+FFFD
      {"x\xF0\x9F\x98", u"x\uFFFD"},                // ... also at the end
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},        // overlong: one per byte
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},        // an encoded surrogate likewise
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC0\xAF\xC3", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.utf8);
    EXPECT_EQ(Crc32::hash(0, k.utf8), ReferenceCrc(0, k.utf16));
    // A second, non-zero seed shows that the seed enters the decoding path as well, not just the
    // empty-text case.
    EXPECT_EQ(Crc32::hash(77, k.utf8), ReferenceCrc(77, k.utf16));
  }
}

// Fixture that gives each test its own folder as persistent data folder, with "package" below it
// as data folder. SetUp and TearDown both clear the SDK instance and the static settings, so a
// test may change them freely. File reads are limited to these folders, so test files must be
// created through Write or tmp.
class UtilDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    SystemDefine::usingSdk = false;
    SystemDefine::sDefaultChanel = ChanelDefine::eTest;
    ZubrSDKInterface::SetInstance(nullptr);
    dir = tmp.path();
    // The files the tests read lie in the persistent data folder.
    ApplicationFacts f;
    f.dataPath = (dir / "package").string();
    f.persistentDataPath = dir.string();
    Application::SetFacts(f);
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    ZubrSDKInterface::SetInstance(nullptr);
    SystemDefine::usingSdk = false;
    Application::SetFacts({});
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    auto p = (dir / name).string();
    // Binary mode keeps line ends and zero bytes as given. The unnamed stream closes at the end of
    // this statement, so the file is complete before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  OvyraTest::TempDir tmp{"util_device"};
  std::filesystem::path dir;
};

TEST_F(UtilDeviceTest, Md5Forms) {
  EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Util::md5("\xE4\xB8\xAD"), "aed1dfbc31703955e64806b799b67645") << "UTF-8 bytes";
  // GetMD5Str differs from md5 in two ways: it trims blanks and line ends first, and it answers in
  // upper case.
  EXPECT_EQ(Util::GetMD5Str(" abc \n"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Util::GetMD5Str("abc"), "900150983CD24FB0D6963F7D28E17F72");

  // Large enough to need more than one read with a usual buffer, and with a zero byte at 123,
  // where treating the content as a C string would stop.
  std::string big(200000, 'x');
  big[123] = '\0';
  EXPECT_EQ(Util::md5file(Write("f.bin", big)), Util::md5(big));
  EXPECT_EQ(Util::md5file(Write("empty.bin", "")), Util::md5(""));
  try {
    Util::md5file((dir / "missing.bin").string());
    FAIL() << "no error for a missing file";
  } catch (const Exception& e) {
    // Just the start is compared, because the path that follows changes from run to run.
    EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:Could not find file '", 0), 0u) << e.what();
  }
}

TEST_F(UtilDeviceTest, TimeStampsRoundHalfToEvenWhileNowCutsOff) {
  ManualClock clock;
  // While scope lives, Util reads the time from this manual clock, so the cases do not depend on
  // the real time.
  ScopedClock scope(clock);
  struct Case {
    int64_t unixMs;
    uint64_t now;
    int64_t stamp;
  };
  // The two functions can differ by one second for the same instant. At 1767225601500 ms GetNow
  // cuts off to ...601, while GetTimeStamp rounds the half to the even ...602.
  const Case cases[] = {
      {1767225600000, 1767225600, 1767225600},  // whole second
      {1767225600499, 1767225600, 1767225600},
      {1767225600500, 1767225600, 1767225600},  // .5 on an even second stays
      {1767225601500, 1767225601, 1767225602},  // .5 on an odd second goes up
      {1767225600501, 1767225600, 1767225601},
      {1767225600999, 1767225600, 1767225601},
  };
  for (const auto& k : cases) {
    clock.SetUnixMs(k.unixMs);
    EXPECT_EQ(Util::GetNow(), k.now) << k.unixMs;
    EXPECT_EQ(Util::GetTimeStamp(), k.stamp) << k.unixMs;
  }
  // Below zero the same rule holds: -1.5 and -2.5 both go to the even -2, and -2.501 is past the
  // half and goes to -3.
  EXPECT_EQ(UtilDetail::RoundSecondsHalfEven(-1500), -2);
  EXPECT_EQ(UtilDetail::RoundSecondsHalfEven(-2500), -2);
  EXPECT_EQ(UtilDetail::RoundSecondsHalfEven(-2501), -3);
}

TEST_F(UtilDeviceTest, MinuteSecondsAndWaveNames) {
  // Minutes stop at 99 but the seconds stay true: 7265 s is 121 min 5 s and shows as "99:05", and
  // 6000 s is 100 min and shows as "99:00".
  const std::pair<int, const char*> ms[] = {{0, "00:00"},    {59, "00:59"},    {60, "01:00"},  {3599, "59:59"},
                                            {5999, "99:59"}, {6000, "99:00"}, {7265, "99:05"}};
  for (auto [s, text] : ms) EXPECT_EQ(Util::BuildMinuteSecondsString(s), text) << s;
  EXPECT_THROW(Util::BuildMinuteSecondsString(-1), ArgumentOutOfRangeException);

  const std::pair<int, const char*> waves[] = {{7, "00007.wav"}, {12345, "12345.wav"}, {0, "00000.wav"}, {99999, "99999.wav"}};
  for (auto [id, text] : waves) EXPECT_EQ(Util::BuildWaveNameString(id), text) << id;
  // The number is padded to five digits, so ids outside 0 to 99999 are refused.
  EXPECT_THROW(Util::BuildWaveNameString(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(Util::BuildWaveNameString(100000), ArgumentOutOfRangeException);
}

TEST_F(UtilDeviceTest, VersionNumbersFromDottedTexts) {
  struct Case {
    const char* text;
    int64_t value;
  };
  const Case cases[] = {
      {"1.21.3.11", 18154251},
      {"0.0.0.0", 0},
      {"0.256.0.0", 1LL << 24},  // a large part spills into the one to its left
      {"1.256.0.0", 1LL << 24},  // ... and is ORed with it
      {"1.2.3.4.5", (1 << 24) | (2 << 16) | (3 << 8) | 4},
      {" 1.2.3.4 ", (1 << 24) | (2 << 16) | (3 << 8) | 4},
  };
  for (const auto& k : cases) EXPECT_EQ(Util::IpToLong(k.text), k.value) << k.text;
  // Ties the version constant to its dotted text; whoever changes the constant must change this
  // text and the expected value in the table.
  EXPECT_EQ(Util::IpToLong("1.21.3.11"), SystemDefine::version);
  // Three kinds of failure are told apart: fewer than four parts, a part that is empty or no
  // number, and a number too large for 64 bits.
  EXPECT_THROW(Util::IpToLong("1.2.3"), IndexOutOfRangeException);
  EXPECT_THROW(Util::IpToLong(""), IndexOutOfRangeException);
  EXPECT_THROW(Util::IpToLong("1.x.3.4"), FormatException);
  EXPECT_THROW(Util::IpToLong("1..3.4"), FormatException);
  EXPECT_THROW(Util::IpToLong("99999999999999999999.0.0.0"), OverflowException);
}

TEST_F(UtilDeviceTest, ColoursFromHexTexts) {
  struct Case {
    const char* text;
    Color c;
  };
  // The prefix may be "#", "0x" or missing. Each pair of digits is divided by 255, so 80 hex gives
  // 128 / 255, about 0.5. With seven digits the last is ignored and alpha stays 1.
  const Case cases[] = {
      {"#FF000080", {1, 0, 0, 128 / 255.0f}},
      {"0x00FF00", {0, 1, 0, 1}},
      {"ff00ff", {1, 0, 1, 1}},
      {"#FF00FF0", {1, 0, 1, 1}},  // alpha only with exactly eight digits
      {"#336699", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
  };
  for (const auto& k : cases) {
    Color c = Util::HexToColor(k.text);
    EXPECT_FLOAT_EQ(c.r, k.c.r) << k.text;
    EXPECT_FLOAT_EQ(c.g, k.c.g) << k.text;
    EXPECT_FLOAT_EQ(c.b, k.c.b) << k.text;
    EXPECT_FLOAT_EQ(c.a, k.c.a) << k.text;
  }
  // At least six hex digits must follow the prefix; a bare prefix and an empty text fail in the
  // same way.
  for (const char* bad : {"#12345", "#GG0000", "", "0x"}) EXPECT_THROW(Util::HexToColor(bad), FormatException) << bad;
}

TEST_F(UtilDeviceTest, ConversionsAndSmallTexts) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike a plain cast, which
  // would give 3 for the second.
  EXPECT_EQ(Util::Int(Box(2.5)), 2);
  EXPECT_EQ(Util::Int(Box(3.5)), 4);
  EXPECT_EQ(Util::Int(Box(std::string("12"))), 12);
  EXPECT_EQ(Util::Int(Box(true)), 1);
  EXPECT_EQ(Util::Int(nullptr), 0);
  EXPECT_THROW(Util::Int(Box(std::string("x"))), FormatException);
  // 3e9 is above the 32-bit limit of 2147483647, so Int throws where Long holds it.
  EXPECT_THROW(Util::Int(Box(3e9)), OverflowException);
  EXPECT_EQ(Util::Long(Box(3e9)), 3000000000LL);
  // Float keeps two decimals, again with halves to even: 12.5 hundredths become 12 and 37.5 become
  // 38. Both inputs are exact in binary, so these are true halves.
  EXPECT_FLOAT_EQ(Util::Float(Box(0.125)), 0.12f);
  EXPECT_FLOAT_EQ(Util::Float(Box(0.375)), 0.38f);
  EXPECT_FLOAT_EQ(Util::Float(Box(std::string("2.718"))), 2.72f);

  // The answer is what follows the last underscore: the whole text when there is none, and nothing
  // when the text ends with one.
  EXPECT_EQ(Util::Uid("player_12_34"), "34");
  EXPECT_EQ(Util::Uid("abc"), "abc");
  EXPECT_EQ(Util::Uid("abc_"), "");

  for (int i = 0; i < 50; ++i) {
    int v = Util::Random(3, 6);
    // The integer form leaves out its upper bound, so 3, 4 or 5 can come; the float form may reach
    // both ends.
    EXPECT_TRUE(v >= 3 && v < 6) << v;
    float f = Util::Random(1.0f, 2.0f);
    EXPECT_TRUE(f >= 1.0f && f <= 2.0f) << f;
  }

  EXPECT_EQ(Util::GetFileText(Write("t.txt", "line 1\nline 2\n")), "line 1\nline 2\n");
  // The path lies in a permitted folder, so the error is "not found" and not the access error.
  EXPECT_THROW(Util::GetFileText((dir / "nope.txt").string()), FileNotFoundException);
}

// Reads stay inside the package, the persistent data folder and the picked picture's
// folder, however the path is spelt; each refusal is the access error.
TEST_F(UtilDeviceTest, FileReadsStayInTheClientsFolders) {
  OvyraTest::TempDir elsewhere{"util_elsewhere"};
  OvyraTest::TempDir picked{"util_picked"};
  elsewhere.Write("secret.txt", "not ours");
  picked.Write("avatar.png", "png");
  tmp.Write("package/res/a.txt", "packaged");
  tmp.Write("files/b.txt", "kept");
  // The link's own path lies inside the data folder while its target does not, so comparing path
  // texts alone would let it through.
  std::filesystem::create_directory_symlink(elsewhere.path(), dir / "files" / "link");
  // The callback is static and refers to the local folder picked, so it is cleared at the end of
  // the test.
  Util::pickedImagePath = [&] { return (picked / "avatar.png").string(); };

  struct Case {
    std::string path;
    const char* text;  // null: refused
  };
  // The ".." rows show that the resolved place decides: one way back into the package is allowed,
  // the climb out of the folder is not. The last row holds a zero byte before ".png"; system calls
  // would stop there and open b.txt, so such a path is refused although b.txt itself may be read.
  const Case cases[] = {
      {(dir / "package/res/a.txt").string(), "packaged"},
      {(dir / "files/b.txt").string(), "kept"},
      {(dir / "files/../package/res/a.txt").string(), "packaged"},
      {(picked / "avatar.png").string(), "png"},
      {(dir / "files/../../" / elsewhere.path().filename() / "secret.txt").string(), nullptr},
      {(elsewhere / "secret.txt").string(), nullptr},
      {(dir / "files/link/secret.txt").string(), nullptr},  // a link out of the folder
      {"/etc/passwd", nullptr},
      {(dir / "files/b.txt").string() + std::string(1, '\0') + ".png", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.text) {
      EXPECT_EQ(Util::GetFileText(c.path), c.text);
      EXPECT_EQ(Util::md5file(c.path), Util::md5(c.text));
    } else {
      EXPECT_THROW(Util::GetFileText(c.path), UnauthorizedAccessException);
      try {
        Util::md5file(c.path);
        ADD_FAILURE() << "md5file read it";
      } catch (const Exception& e) {
        // md5file puts its own prefix before the cause of any failure, so a refusal is recognised
        // here by the message.
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
      }
    }
  }
  Util::pickedImagePath = nullptr;
}

// The publisher SDK's secret belongs to the iOS build's exchange: this client answers none.
TEST_F(UtilDeviceTest, NoClientSecretOutsideIosBuilds) {
  // Set to a non-empty text, so an empty answer cannot simply be the setting handed back.
  SystemDefine::IOSAppClientSecret = "fedcba9876543210";
  EXPECT_EQ(Util::GetIOSAppClientSecret(), "");
  SystemDefine::IOSAppClientSecret.clear();
}

TEST_F(UtilDeviceTest, NetworkStateFromReachability) {
  struct Case {
    NetworkReachability r;
    int info;
    const char* text;
    bool available, wifi;
  };
  // Code 0 stands for carrier data and 2 for no connection, so callers must not take zero as
  // "offline".
  const Case cases[] = {
      {NetworkReachability::ReachableViaCarrierDataNetwork, 0, "2G/3G/4G", true, false},
      {NetworkReachability::ReachableViaLocalAreaNetwork, 1, "Wifi", true, true},
      {NetworkReachability::NotReachable, 2, "NotConnected", false, false},
  };
  for (const auto& k : cases) {
    ApplicationFacts f;
    f.internetReachability = k.r;
    Application::SetFacts(f);
    EXPECT_EQ(Util::GetNetInfo(), k.info);
    EXPECT_EQ(Util::GetNetStr(), k.text);
    EXPECT_EQ(Util::NetAvailable(), k.available);
    EXPECT_EQ(Util::IsWifi(), k.wifi);
  }
}

TEST_F(UtilDeviceTest, PhysicalAddressIsTheFirstInterfaceWithOne) {
  using NI = UtilDetail::NetInterface;
  // An address that is all zeros or has no bytes is passed over; among the rest the first in list
  // order wins. Its bytes are written as upper-case hex without separators.
  const std::vector<uint8_t> zero(6, 0), a{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, b{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
  EXPECT_EQ(UtilDetail::PickPhysicalAddress({NI{"lo", zero}, NI{"eth0", a}}), "001A2B3C4D5E");
  EXPECT_EQ(UtilDetail::PickPhysicalAddress({NI{"en0", {}}, NI{"wlan0", b}}), "DEADBEEF0001");
  EXPECT_EQ(UtilDetail::PickPhysicalAddress({NI{"eth0", a}, NI{"en0", b}}), "001A2B3C4D5E");
  EXPECT_EQ(UtilDetail::PickPhysicalAddress({NI{"lo", zero}}), "");
  EXPECT_EQ(UtilDetail::PickPhysicalAddress({}), "");

  std::string mac = Util::GetMac();
  // Depends on the machine that runs the test, so just the form is checked: the marker "notfound",
  // or at least 12 hex digits, which is six bytes.
  EXPECT_TRUE(mac == "notfound" || (mac.size() >= 12 && mac.find_first_not_of("0123456789ABCDEF") == std::string::npos)) << mac;
  EXPECT_EQ(Util::GetMac(), mac) << "cached";

  // The host's own name: the third address it resolves to, or a clear error.
  try {
    // Also depends on the machine. A host with fewer than three addresses must give the worded
    // range error, and a failed lookup may end in an IOException, which is accepted.
    EXPECT_FALSE(Util::GetIpAddress().empty());
  } catch (const IndexOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("the third is asked"), std::string::npos);
  } catch (const IOException&) {
  }
}

TEST_F(UtilDeviceTest, AndroidBackedQueriesAnswerEmptyOffDeviceAndTheDeviceAnswerOtherwise) {
  // Asked before any answer is registered, which is the state off the device.
  EXPECT_EQ(Util::GetDeviceOperators(), "") << "no fixed carrier name";
  EXPECT_EQ(Util::GetPhoneImei(), "");
  EXPECT_EQ(Util::GetPhoneNum(), "");
  EXPECT_EQ(Util::GetCountryCode(), "");

  std::vector<std::string> argClasses;
  auto answer = [&](std::string text) {
    // The inner function outlives this call, so text is copied into it, while argClasses is shared
    // by reference to collect the class of a first argument that is a non-null object.
    return [&argClasses, text](AndroidJavaObject&, const AndroidArgs& args) -> AndroidValue {
      if (auto* o = args.empty() ? nullptr : std::get_if<Ref<AndroidJavaObject>>(&args[0]); o && *o)
        argClasses.push_back((*o)->className());
      return text;
    };
  };
  AndroidBridge::Answer(AndroidTool::DeviceUtilClass, "getNetworkOperatorName", answer("Carrier One"));
  AndroidBridge::Answer(AndroidTool::DeviceUtilClass, "getImei", answer("356938035643809"));
  EXPECT_EQ(Util::GetDeviceOperators(), "Carrier One");
  EXPECT_EQ(Util::GetPhoneImei(), "356938035643809");
  EXPECT_EQ(argClasses, (std::vector<std::string>{AndroidBridge::ActivityClass, AndroidBridge::ActivityClass}))
      << "the current activity is the argument";

  SystemFacts sf;
  sf.deviceModel = "Pixel 9";
  SystemInfo::SetFacts(sf);
  EXPECT_EQ(Util::GetDeviceModelName(), "Pixel 9");
  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "isEmulator", true);
  // The emulator answer goes before the model name, although "Pixel 9" is still set.
  EXPECT_EQ(Util::GetDeviceModelName(), "Simulate");
}

// An SDK whose id the test can change between calls.
struct SdkEdition : ZubrSDKInterface {
  std::string spid;
  std::string GetSpId() override { return spid; }
};

TEST_F(UtilDeviceTest, ChannelFromTheSdkAndTheManifest) {
  SystemDefine::sDefaultChanel = "defchan";
  // Ownership passes to SetInstance on the next line. The raw pointer is borrowed to change spid
  // and must not be used once the instance is replaced.
  auto* sdk = new SdkEdition();
  ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface>(sdk));
  std::string manifest;
  std::vector<std::string> seen;
  // Refers to manifest, so each case can change the answer without registering again. Recording
  // starts at the second argument and keeps the strings.
  AndroidBridge::Answer(AndroidTool::ManifestUtilClass, "getString", [&](AndroidJavaObject&, const AndroidArgs& args) {
    seen.clear();
    for (size_t i = 1; i < args.size(); ++i)
      if (auto* s = std::get_if<std::string>(&args[i])) seen.push_back(*s);
    return AndroidValue(manifest);
  });

  struct Case {
    bool usingSdk;
    const char* spid;
    const char* manifest;
    const char* channel;
  };
  // The manifest's value goes first, then the SDK's id, then the default channel: "sp1" with "mf"
  // gives "mf", and "sp1" with an empty manifest gives "sp1".
  const Case cases[] = {
      {false, "sp1", "mf", "defchan"},  // no SDK: the build's channel, nothing asked
      {true, "", "", "defchan"},
      {true, "sp1", "", "sp1"},
      {true, "sp1", "mf", "mf"},
      {true, "", "mf", "mf"},
  };
  for (const auto& k : cases) {
    SystemDefine::usingSdk = k.usingSdk;
    sdk->spid = k.spid;
    manifest = k.manifest;
    seen.clear();
    EXPECT_EQ(Util::GetChannel(), k.channel) << k.usingSdk << " " << k.spid << " " << k.manifest;
    // The query carries the key "SPID" and the SDK's current id. Without the SDK the manifest must
    // not be asked at all.
    if (k.usingSdk)
      EXPECT_EQ(seen, (std::vector<std::string>{"SPID", k.spid}));
    else
      EXPECT_TRUE(seen.empty());
  }
}

TEST_F(UtilDeviceTest, SdkParametersAndTheCachedResourceVariant) {
  SystemDefine::sdkCustomParams = {{"UNITESPID", "u77"}, {"SPERES", ""}};
  EXPECT_EQ(Util::GetUniteSPID(), "u77");
  EXPECT_EQ(Util::GetGameCustomParam("missing"), "");
  EXPECT_EQ(Util::GetSpeRes(), "");
  SystemDefine::sdkCustomParams["SPERES"] = "tw_";
  // GetSpeRes keeps its first answer, so a parameter set after the first call has no effect;
  // sdkCustomParams must be filled before.
  EXPECT_EQ(Util::GetSpeRes(), "") << "asked once, an empty answer included";
  SystemDefine::sdkCustomParams.clear();
}

}  // namespace
