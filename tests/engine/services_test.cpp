// ci: threaded (input and log events arrive from other threads)
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>

#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so saves can be compared byte for byte and written back unchanged. A file
// that cannot be opened gives an empty string rather than an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// PlayerPrefs is static, so every test here works on one shared store. Opening it on a file in the
// fixture's own temporary folder keeps one test's values out of the next, and the tests play a
// restart by calling Open again on the same path.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    dir = tmp.path();
    file = dir / "prefs.dat";
    PlayerPrefs::Open(file.string());
  }
  OvyraTest::TempDir tmp{"ovyra-prefs"};
  fs::path dir, file;
};

TEST_F(PrefsTest, TypedValuesPersistAcrossReopen) {
  PlayerPrefs::SetInt("SETTING_MUSIC", 3);
  PlayerPrefs::SetFloat("SETTING_VOLUME", 0.25f);
  // Multi-byte characters, quotes and a newline must all come back unchanged, so the value
  // exercises the escaping of the saved text as well as its encoding.
  PlayerPrefs::SetString("name", "角色 \"quoted\"\n");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Opening again replaces the values in memory with those on disk, so the checks below speak for
  // the saved file and not for what the setters left behind.
  PlayerPrefs::Open(file.string());
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_MUSIC"), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SETTING_VOLUME"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "角色 \"quoted\"\n");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // A key read as another kind gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_VOLUME", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_MUSIC"));
}

// A script may pass any bytes: text that is not UTF-8 cannot go into the store's JSON, so
// it is refused with an error instead of failing the next save (which ended the client).
TEST_F(PrefsTest, TextThatIsNotUtf8IsRefusedAndTheStoreStillSaves) {
  // The capture has to exist before the first refused call, because the error count below covers
  // the whole loop.
  OvyraTest::LogCapture log;
  // The accepted text has characters of two, three and four bytes, so a check that refused
  // everything outside ASCII would fail here.
  PlayerPrefs::SetString("kept", "é€𐍈");
  struct Case { std::string key, value; };
  // Each case breaks the encoding in its own way, as its label says. The second one carries the
  // bad byte in the key and a good value, so both arguments have to be checked.
  for (const Case& c : {Case{"bad", "\xff\xfe"}, Case{"\xc3", "x"}, Case{"overlong", "\xc0\xaf"},
                        Case{"surrogate", "\xed\xa0\x80"}, Case{"cut", "\xe2\x82"}, Case{"past", "\xf4\x90\x80\x80"}}) {
    SCOPED_TRACE(c.key);
    PlayerPrefs::SetString(c.key, c.value);
    EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
  }
  // Six cases, one error each: the refusal is logged once, and asking HasKey about a malformed key
  // adds nothing.
  EXPECT_EQ(log.Errors().size(), 6u);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Open(file.string());
  EXPECT_EQ(PlayerPrefs::GetString("kept"), "é€𐍈");
}

// Takes the bytes of two real saves, then lays them out by hand as the main and the temporary
// file. Opening the store must finish a save whose temporary file is whole and discard one that
// was cut short.
TEST_F(PrefsTest, CrashBetweenWriteAndRenameLosesNothing) {
  PlayerPrefs::SetInt("FirstActive", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // These bytes must be read before the second save overwrites them; they are put back twice below
  // as the last completed save.
  std::string oldFile = Slurp(file);
  PlayerPrefs::SetInt("Ri1101", 1);
  PlayerPrefs::SetString("s", "new");
  ASSERT_TRUE(PlayerPrefs::Save());
  std::string newFile = Slurp(file);

  // Disk as a crash after the temporary file was written but before the rename leaves it.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << oldFile; }
  { std::ofstream(dir / "prefs.dat.tmp", std::ios::binary | std::ios::trunc) << newFile; }
  // The temporary file is complete, so its newer values win over the main file. It also takes the
  // main file's place, which is why the two checks after the values look for a missing .tmp and
  // for the new bytes under the main name.
  PlayerPrefs::Open(file.string());
  EXPECT_EQ(PlayerPrefs::GetInt("FirstActive"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Ri1101"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "new");
  EXPECT_FALSE(fs::exists(dir / "prefs.dat.tmp"));
  EXPECT_EQ(Slurp(file), newFile);

  // A crash while the temporary file was being written: the previous save stays.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << oldFile; }
  { std::ofstream(dir / "prefs.dat.tmp", std::ios::binary | std::ios::trunc) << newFile.substr(0, newFile.size() / 2); }
  // Half a save must be recognised as incomplete. FirstActive is in both saves and Ri1101 in the
  // newer one alone, so the pair of checks shows which file was read.
  PlayerPrefs::Open(file.string());
  EXPECT_EQ(PlayerPrefs::GetInt("FirstActive"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Ri1101"));
  EXPECT_FALSE(fs::exists(dir / "prefs.dat.tmp"));
}

TEST_F(PrefsTest, DamagedFileIsSetAsideNotTrusted) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  std::string text = Slurp(file);
  // Flipping one bit leaves the length as it was, so the damage cannot be noticed from the file's
  // size.
  text[text.size() - 3] ^= 1;  // flip a bit in the body
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
  OvyraTest::LogCapture log;
  PlayerPrefs::Open(file.string());
  const int errors = log.Count(LogType::Error);
  EXPECT_EQ(errors, 1);
  // Nothing from the damaged file is taken over, not even a key that could still be read. The file
  // itself is kept under the .bad name instead of being deleted.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(fs::exists(dir / "prefs.dat.bad"));
}

TEST_F(PrefsTest, UnwritablePlaceReportsFailureAndKeepsValues) {
  { std::ofstream(dir / "plainfile") << "x"; }
  // A regular file stands where the folder would have to be, so creating it fails whatever rights
  // the test runs with, which removing write permission would not ensure for root.
  PlayerPrefs::Open((dir / "plainfile" / "prefs.dat").string());  // its folder cannot exist
  PlayerPrefs::SetInt("k", 5);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
}

// The root is a folder inside the temporary one, so that a file can lie just outside the root and
// still be cleaned up. Names are given without their extension, and both .txt and .bytes files are
// found.
TEST(ResourcesTest, RegisteredThenFolderAndNamesStayInside) {
  Debug::SetEcho(false);
  OvyraTest::TempDir tmp("ovyra-res");  // "outside.txt" lands beside the root, inside tmp
  fs::path d = tmp / "root";
  fs::create_directories(d);
  { std::ofstream(d / "AssetBundleServerURL.txt") << "|http://127.0.0.1/res"; }
  fs::create_directories(d / "sub");
  { std::ofstream(d / "sub" / "data.bytes") << std::string("\0\1", 2); }
  { std::ofstream(d.parent_path() / "outside.txt") << "secret"; }
  Resources::SetRoot(d.string());
  EXPECT_EQ(Resources::Load("SDK"), nullptr);
  auto url = Resources::Load<TextAsset>("AssetBundleServerURL");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->text(), "|http://127.0.0.1/res");
  // The untyped call must return the very object the typed call made, so the comparison is of
  // identity and not of content.
  EXPECT_EQ(Resources::Load("AssetBundleServerURL"), url);  // one object per name
  auto bytes = Resources::Load<TextAsset>("sub/data");
  ASSERT_TRUE(bytes);
  // The first of the two bytes is zero, so a loader that treated the content as a C string would
  // report a size of 0.
  EXPECT_EQ(bytes->bytes().size(), 2u);
  EXPECT_EQ(bytes->name(), "data");
  // Both names ending in outside lead to a file that exists beside the root, so null there means
  // the name was refused and not that nothing was found. The second of them enters a real folder
  // before climbing out.
  for (const char* bad : {"../outside", "/etc/passwd", "sub/../../outside", "", "a//b"})
    EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
  // A registered object needs no file: the same name gave null above, and gives null again once
  // Clear has dropped the registration.
  Ref<EngineObject> marker(new TextAsset("SDK", ""));
  Resources::Register("SDK", marker);
  EXPECT_EQ(Resources::Load("SDK"), marker);
  Resources::Clear();
  EXPECT_EQ(Resources::Load("SDK"), nullptr);
}

// Injected events wait in a queue until the next frame takes them in. The down and up edges last
// for that one frame, while the held state stays until a release arrives.
TEST(InputTest, InjectedEventsLastOneFrame) {
  Engine::Reset();
  Input::InjectKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the next frame
  Engine::Frame(0.016f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Engine::Frame(0.016f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::InjectKeyUp(KeyCode::Escape);
  Engine::Frame(0.016f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKey());

  // A tap inside one frame shows both edges.
  Input::InjectMouseButtonDown(0);
  // Both events are queued before the same frame. Keeping just the final state would lose the tap,
  // so the frame must report down and up together while the button reads as not held.
  Input::InjectMouseButtonUp(0);
  std::thread([] { Input::InjectTouches({Touch{1, {10, 20}, {}, 0, 1, TouchPhase::Began}}); }).join();
  Engine::Frame(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
  Debug::SetEcho(false);
  // One touch exists, so index 3 is out of range and answers with finger id 0 instead of failing.
  EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
  Input::InjectTouches({});
  Engine::Frame(0.016f);
  EXPECT_EQ(Input::touchCount(), 0);
  Engine::Reset();
}

TEST(ApplicationTest, LogEventSeesMainThreadMessagesOnly) {
  Engine::Reset();
  Debug::SetEcho(false);
  std::vector<std::string> seen;
  // The handler writes to a local vector by reference, so it must be removed before this test
  // returns.
  auto id = Application::AddLogMessageReceived(
      [&](const std::string& m, const std::string&, LogType) { seen.push_back(m); });
  Debug::LogError("main");
  // Joining before the handler is removed makes sure the worker's message was logged while the
  // handler was still listening. Its absence from the list is then due to its thread and not to
  // timing.
  std::thread([] { Debug::LogError("worker"); }).join();
  Application::RemoveLogMessageReceived(id);
  EXPECT_EQ(seen, std::vector<std::string>{"main"});
}

TEST(ApplicationTest, FactsCanBeSet) {
  // Works on a copy of the current facts and sets it back whole, so fields not changed here keep
  // their values.
  SystemFacts f = SystemInfo::Facts();
  EXPECT_GE(f.processorCount, 1);
  f.deviceModel = "Phone X";
  f.systemMemorySize = 3000;
  SystemInfo::SetFacts(f);
  EXPECT_EQ(SystemInfo::deviceModel(), "Phone X");
  EXPECT_EQ(SystemInfo::systemMemorySize(), 3000);
  Screen::SetResolution(1920, 1080, false);
  EXPECT_EQ(Screen::width(), 1920);
  // One bad dimension refuses the whole call: the valid height of 10 is not taken either, and 1080
  // stays.
  Screen::SetResolution(0, 10, true);  // refused
  EXPECT_EQ(Screen::height(), 1080);
  ApplicationFacts a = Application::Facts();
  a.platform = RuntimePlatform::Android;
  Application::SetFacts(a);
  EXPECT_TRUE(Application::isMobilePlatform());
}

TEST(CameraTest, ViewportMapping) {
  Engine::Reset();
  auto go = GameObject::Create("Cam");
  auto cam = go->AddComponent<Camera>();
  go->SetTag("MainCamera");
  cam->SetAspect(2.0f);
  cam->fieldOfView = 90;
  EXPECT_EQ(Camera::main(), cam.Get());
  // A point straight ahead lands in the middle of the viewport, and z carries its distance from
  // the camera in world units, not a value scaled to 0 to 1.
  Vector3 centre = cam->WorldToViewportPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 0.5f, 1e-5);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5);
  EXPECT_NEAR(centre.z, 10, 1e-5);
  // At distance 10 with a 90 degree view the top edge is y = 10, the right edge x = 20.
  Vector3 corner = cam->WorldToViewportPoint({20, 10, 10});
  EXPECT_NEAR(corner.x, 1.0f, 1e-5);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5);
  go->transform()->SetEulerAngles({0, 90, 0});  // now looking along +x
  EXPECT_NEAR(cam->WorldToViewportPoint({10, 0, 0}).z, 10, 1e-4);
  Engine::Reset();
}

// Each projection uses the field of view its camera has at that moment, whichever camera
// projected last; +0 and -0 fields keep their own signs through to the answer.
TEST(CameraTest, EachProjectionUsesItsCamerasFieldOfViewNow) {
  Engine::Reset();
  auto ga = GameObject::Create("A");
  auto gb = GameObject::Create("B");
  auto a = ga->AddComponent<Camera>();
  auto b = gb->AddComponent<Camera>();
  a->SetAspect(2.0f);
  b->SetAspect(2.0f);
  const Vector3 p(1, 2, 10);
  // Works out the answer independently of the camera. With a 90 degree field at depth 10 the half
  // height is 10, the half width 20, and x = 1 gives (1/20 + 1) / 2 = 0.525. A field of +0 or -0
  // divides by a zero of that sign and gives plus or minus infinity.
  auto expectX = [&](float fov) {
    const float hy = p.z * std::tan(fov * Mathf::Deg2Rad * 0.5f);
    return (p.x / (hy * 2.0f) + 1.0f) * 0.5f;
  };
  // The order matters: cameras alternate, one returns to a field it had before, and one changes
  // its field twice running. +0 is followed by -0 on the same camera because the two compare
  // equal, so a value remembered by == would keep the wrong sign.
  struct Step {
    Camera* cam;
    float fov;
  } steps[] = {{a.Get(), 90}, {b.Get(), 60}, {a.Get(), 90}, {a.Get(), 30}, {b.Get(), 60},
               {a.Get(), 0.0f}, {a.Get(), -0.0f}, {b.Get(), 0.0f}, {b.Get(), 60}};
  for (const Step& s : steps) {
    s.cam->fieldOfView = s.fov;
    const float x = s.cam->WorldToViewportPoint(p).x;
    // Infinities are compared exactly, because the tolerant float comparison would also accept the
    // largest finite float.
    if (std::isinf(expectX(s.fov)))
      EXPECT_EQ(x, expectX(s.fov)) << s.fov << (std::signbit(s.fov) ? " (-0)" : "");
    else
      EXPECT_FLOAT_EQ(x, expectX(s.fov)) << s.fov;
    // Back through the same field: the point again, at its depth.
    if (s.fov > 0) {
      const Vector3 back = s.cam->ViewportToWorldPoint(s.cam->WorldToViewportPoint(p));
      EXPECT_NEAR(Vector3::Distance(back, p), 0, 1e-4) << s.fov;
    }
  }
  Engine::Reset();
}

// The main camera is kept between questions: each change below must show in the next answer.
TEST(CameraTest, MainCameraFollowsEveryChange) {
  Engine::Reset();
  auto rig = GameObject::Create("Rig");
  auto first = GameObject::Create("First");
  auto a = first->AddComponent<Camera>();
  first->transform()->SetParent(rig->transform(), false);
  auto second = GameObject::Create("Second");
  auto b = second->AddComponent<Camera>();
  second->SetTag("MainCamera");
  auto third = GameObject::Create("Third");
  third->SetTag("MainCamera");
  Ref<Camera> c;
  // The steps build on each other and must run in this order. The expected camera is a pointer to
  // a Ref, read after the change, because c is still empty when the table is built.
  struct Step {
    const char* what;
    std::function<void()> change;
    const Ref<Camera>* main;  // null: none
  };
  // Among cameras that are tagged, enabled and active in the hierarchy, the one added first wins.
  // Retagging second shows this: third got its tag earlier, yet b is expected because its camera
  // is older. In the untagged step third has the tag but no camera yet, so there is no main
  // camera.
  const Step steps[] = {
      {"the tagged one", [] {}, &b},
      {"an earlier one tagged", [&] { first->SetTag("MainCamera"); }, &a},
      {"its parent off", [&] { rig->SetActive(false); }, &b},
      {"its parent on", [&] { rig->SetActive(true); }, &a},
      {"disabled", [&] { a->SetEnabled(false); }, &b},
      {"enabled", [&] { a->SetEnabled(true); }, &a},
      {"moved under an inactive parent",
       [&] {
         auto off = GameObject::Create("Off");
         off->SetActive(false);
         first->transform()->SetParent(off->transform(), false);
       },
       &b},
      {"untagged", [&] { second->SetTag("Untagged"); }, nullptr},
      {"a new one added", [&] { c = third->AddComponent<Camera>(); }, &c},
      {"an earlier one retagged", [&] { second->SetTag("MainCamera"); }, &b},
      {"destroyed", [&] { EngineObject::DestroyImmediate(second.Get()); }, &c},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(Camera::main(), s.main ? s.main->Get() : nullptr) << s.what;
  }
  // The Refs above still hold the cameras after the reset, so the remembered answer must be
  // dropped even though its memory has not been freed.
  Engine::Reset();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(AnimationTest, ClipsByName) {
  Engine::Reset();
  auto go = GameObject::Create("Anim");
  auto anim = go->AddComponent<Animation>();
  Ref<AnimationClip> clip(new AnimationClip("run", 1.0f));
  anim->AddClip(clip.Get(), "run");
  anim->SetClip(clip.Get());
  // Play without a name uses the clip given to SetClip; the call with a name further down looks
  // among the added clips and returns false once that clip is removed.
  EXPECT_TRUE(anim->Play());
  Engine::Frame(0.5f);  // Start
  Engine::Frame(0.25f);
  EXPECT_TRUE(anim->IsPlaying("run"));
  EXPECT_GT((*anim)["run"]->time, 0.0f);
  anim->RemoveClip("run");
  EXPECT_EQ(anim->GetClip("run"), nullptr);
  EXPECT_FALSE(anim->Play("run"));
  Engine::Reset();
}

}  // namespace
