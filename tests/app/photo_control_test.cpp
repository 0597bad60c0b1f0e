// The photo service: photos from memory, from the cache folder and from a local photo
// server, shared by every waiting callback; withdrawn callbacks, failed answers, deleted
// photos, character ids that would name a file outside the cache folder, and uploads of
// the picked picture heard by the script once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "platform/PhotoControl.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/photosim/PhotoSim.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

std::string Png(uint32_t w, uint32_t h) { return test_support::PngBytes(w, h); }

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one requester received.
struct Got {
  int calls = 0;
  Ref<Texture2D> tex;
  Ref<PhotoControl::DownPicSuccess> callback() {
    return PhotoControl::MakeCallback(this, [this](Ref<Texture2D> t) {
      ++calls;
      tex = std::move(t);
    });
  }
};

class Photos : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    std::filesystem::create_directories(data);
    saved = Application::Facts();
    ApplicationFacts f = saved;
    f.persistentDataPath = data.string();
    Application::SetFacts(f);
    savedUrl = SystemDefine::downloadPicUrl;
    savedUploadUrl = SystemDefine::uploadPicUrl;
    savedKey = SystemDefine::key;
    SystemDefine::key = "0123456789abcdef0123456789abcdef";
    server.http().Post("/down.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lk(mu);
      ++requests;
      body = req.body;
      fields.clear();
      for (auto& [k, v] : req.params) fields[k] = v;
      res.status = status;
      res.set_content(reply, "application/octet-stream");
    });
    server.http().Post("/upload.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lk(mu);
      ++uploads;
      body = req.body;
      fields.clear();
      for (auto& [k, v] : req.files) fields[k] = v.content;
      if (req.has_file("photo")) {
        photoName = req.get_file_value("photo").filename;
        photoType = req.get_file_value("photo").content_type;
      }
      res.status = status;
      res.set_content(reply, "text/plain");
    });
    // One request per connection: stopping the server never waits for an idle one.
    server.http().set_keep_alive_max_count(1);
    ASSERT_TRUE(server.Start());
    SystemDefine::downloadPicUrl = server.Origin() + "/down.php";
    SystemDefine::uploadPicUrl = server.Origin() + "/upload.php";
    photos = PhotoControl::Instance();
    ASSERT_TRUE(photos);
  }
  void TearDown() override {
    server.Stop();
    Engine::Reset();
    SystemDefine::downloadPicUrl = savedUrl;
    SystemDefine::uploadPicUrl = savedUploadUrl;
    SystemDefine::key = savedKey;
    Application::SetFacts(saved);
  }
  int Requests() {
    std::lock_guard lk(mu);
    return requests;
  }
  void Answer(std::string bytes, int code = 200) {
    std::lock_guard lk(mu);
    reply = std::move(bytes);
    status = code;
  }
  // Frames until the service waits for nothing more for that file.
  bool Settle(const std::string& fileName) {
    return OvyraTest::FrameUntil([&] { return !photos->CheckIsDownLoading(fileName); });
  }

  OvyraTest::TempDir dir{"photos"};
  std::filesystem::path data = dir / "data";
  ApplicationFacts saved;
  std::string savedUrl, savedUploadUrl, savedKey;
  OvyraTest::LocalHttpServer server;
  std::mutex mu;
  int requests = 0, uploads = 0;
  std::string body, reply = Png(8, 6), photoName, photoType;
  std::map<std::string, std::string> fields;
  int status = 200;
  PhotoControl* photos = nullptr;
};

TEST_F(Photos, TheServiceIsOneObjectKeptAcrossSceneLoads) {
  Ref<GameObject> go = GameObject::Find(std::string(PhotoControl::CALLBACK_GAMEOBJECT_NAME));
  ASSERT_TRUE(go);
  EXPECT_TRUE(go->IsPersistent());
  EXPECT_EQ(go->GetComponent<PhotoControl>().Get(), photos);
  EXPECT_EQ(PhotoControl::Instance(), photos);
  // Gone with its object: the next use makes a new one.
  EngineObject::DestroyImmediate(go.Get());
  EXPECT_EQ(PhotoControl::Existing(), nullptr);
  PhotoControl* again = PhotoControl::Instance();
  ASSERT_TRUE(again);
  EXPECT_EQ(PhotoControl::Existing(), again);
  EXPECT_TRUE(GameObject::Find(std::string(PhotoControl::CALLBACK_GAMEOBJECT_NAME)));
}

TEST_F(Photos, OneDownloadServesEveryWaiterThenTheFileAndMemoryServe) {
  Got a, b, c;
  EXPECT_EQ(photos->GetPlayerPic("1001", 3, a.callback()), "1001_3");
  EXPECT_EQ(photos->GetPlayerPic("1001", 3, b.callback()), "1001_3");
  ASSERT_TRUE(Settle("1001_3"));
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  ASSERT_TRUE(a.tex);
  EXPECT_EQ(a.tex.Get(), b.tex.Get());
  EXPECT_EQ(a.tex->width(), 8);
  EXPECT_EQ(Read(data / "1001_3.png"), reply);

  // The signed form: a six-digit number without zeros, the character, the channel and time.
  {
    std::lock_guard lk(mu);
    const std::string random = fields["random"], time = fields["time"];
    ASSERT_EQ(random.size(), 6u);
    EXPECT_EQ(random.find('0'), std::string::npos);
    EXPECT_EQ(fields["role_id"], "1001");
    EXPECT_EQ(fields["channel_id"], Util::GetChannel());
    EXPECT_EQ(fields["sign"],
              PhotoControl::MD5ForPHP(PhotoControl::MD5ForPHP(SystemDefine::key + "1001" + time) + random));
    size_t at = 0;
    for (const char* name : {"random=", "role_id=", "channel_id=", "time=", "sign="}) {
      const size_t p = body.find(name, at);
      ASSERT_NE(p, std::string::npos) << name;
      at = p;
    }
  }

  // Now in memory: served before the call returns, with no file name to wait for.
  EXPECT_EQ(photos->GetPlayerPic("1001", 3, c.callback()), "");
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(c.tex.Get(), a.tex.Get());
  EXPECT_EQ(Requests(), 1);
}

// A waiter that asks again from inside its callback is served from memory at once, not
// left on a list that is about to be dropped.
TEST_F(Photos, AskingAgainFromACallbackIsServedAtOnce) {
  Got inner;
  std::string again = "unset";
  auto outer = PhotoControl::MakeCallback(&again, [&](Ref<Texture2D>) {
    again = photos->GetPlayerPic("1002", 1, inner.callback());
  });
  ASSERT_TRUE(Settle(photos->GetPlayerPic("1002", 1, outer)));
  EXPECT_EQ(again, "");
  EXPECT_EQ(inner.calls, 1);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(Photos, ACachedFileIsLoadedWithoutTheServer) {
  std::ofstream(data / "2002_1.png", std::ios::binary) << Png(5, 7);
  Got a;
  EXPECT_EQ(photos->GetPlayerPic("2002", 1, a.callback()), "2002_1");
  EXPECT_EQ(a.calls, 0);
  ASSERT_TRUE(Settle("2002_1"));
  EXPECT_EQ(a.calls, 1);
  ASSERT_TRUE(a.tex);
  EXPECT_EQ(a.tex->height(), 7);
  EXPECT_EQ(Requests(), 0);
  EXPECT_EQ(photos->picIndexDic.at("2002"), 1);
}

TEST_F(Photos, AWithdrawnCallbackIsNotCalled) {
  Got kept, gone;
  const std::string file = photos->GetPlayerPic("3003", 1, gone.callback());
  photos->GetPlayerPic("3003", 1, kept.callback());
  // Withdrawn by another callback of the same requester.
  photos->RemoveToDownLoadingDic(file, gone.callback());
  ASSERT_TRUE(Settle(file));
  EXPECT_EQ(gone.calls, 0);
  EXPECT_EQ(kept.calls, 1);
  // The last waiter withdrawn: the photo still arrives into the cache, for nobody.
  Got late;
  const std::string other = photos->GetPlayerPic("3004", 1, late.callback());
  photos->RemoveToDownLoadingDic(other, late.callback());
  EXPECT_FALSE(photos->CheckIsDownLoading(other));
  ASSERT_TRUE(OvyraTest::FrameUntil([&] { return photos->picDic.count(other) == 1; }));
  EXPECT_EQ(late.calls, 0);
}

TEST_F(Photos, AFailedAnswerCallsNobodyAndALaterRequestTriesAgain) {
  struct Case {
    const char* what;
    std::string reply;
    int status;
    const char* error;
  } cases[] = {
      {"refused", "FAIL: no such role", 200, "DownLoadPlayerPic FAIL2:FAIL: no such role"},
      {"server error", Png(4, 4), 500, "DownLoadPlayerPic FAIL:HTTP/1.1 500"},
      {"no picture", "plain text", 200, "DownLoadPlayerPic texture is null: "},
      {"empty", "", 200, "DownLoadPlayerPic texture is null: "},
  };
  int expected = 0;
  for (const Case& c : cases) {
    Answer(c.reply, c.status);
    OvyraTest::LogCapture log;
    Got got;
    const std::string file = photos->GetPlayerPic("4004", 2, got.callback());
    ASSERT_TRUE(Settle(file)) << c.what;
    EXPECT_EQ(Requests(), ++expected) << c.what;
    EXPECT_EQ(got.calls, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(data / "4004_2.png")) << c.what;
    EXPECT_TRUE(photos->picDic.empty()) << c.what;
    const auto errors = log.Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.what;
  }
}

TEST_F(Photos, ADamagedCacheFileGivesWayToADownload) {
  std::ofstream(data / "5005_1.png", std::ios::binary) << "not a picture";
  OvyraTest::LogCapture log;
  Got first, second;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("5005", 1, first.callback())));
  EXPECT_EQ(first.calls, 0);
  EXPECT_FALSE(std::filesystem::exists(data / "5005_1.png"));
  ASSERT_TRUE(Settle(photos->GetPlayerPic("5005", 1, second.callback())));
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(Photos, DeletingAndReplacingForgetTheOldPhoto) {
  Got a;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("6006", 1, a.callback())));
  ASSERT_TRUE(std::filesystem::exists(data / "6006_1.png"));
  // A new picture index downloads afresh and forgets the old one, file and all.
  Got b;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("6006", 2, b.callback())));
  EXPECT_EQ(b.calls, 1);
  EXPECT_FALSE(std::filesystem::exists(data / "6006_1.png"));
  EXPECT_EQ(photos->picDic.count("6006_1"), 0u);
  EXPECT_EQ(photos->picIndexDic.at("6006"), 2);
  // Deleting forgets it too: the next request goes to the server again.
  photos->DelPlayerPic("6006", 2);
  EXPECT_FALSE(std::filesystem::exists(data / "6006_2.png"));
  EXPECT_TRUE(photos->picDic.empty());
  EXPECT_TRUE(photos->picIndexDic.empty());
  Got c;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("6006", 2, c.callback())));
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(Requests(), 3);
}

TEST_F(Photos, TheSignCoversKeyIdAndTimeThenTheNonce) {
  // Case does not matter to the digest: the text is lower-cased first.
  const std::string inner = PhotoControl::MD5ForPHP(SystemDefine::key + "AbC1001" + "1700000000");
  EXPECT_EQ(inner, "eba03961ca1b3dd75d593eb3f9ee79c3");
  EXPECT_EQ(PhotoControl::MD5ForPHP(inner + "123456"), "a7c37d9b7748b3c542863d4b088696de");
  // The nonce: six digits from 1 to 9, every digit turning up over a few hundred draws.
  std::string seen;
  for (int i = 0; i < 200; ++i) {
    const std::string n = PhotoControl::MakeNonce();
    ASSERT_EQ(n.size(), 6u);
    for (char c : n) {
      ASSERT_TRUE(c >= '1' && c <= '9') << n;
      if (seen.find(c) == std::string::npos) seen += c;
    }
  }
  EXPECT_EQ(seen.size(), 9u);
}

TEST_F(Photos, AJpegPhotoIsShownAndCachedAsItCame) {
  Answer(test_support::JpegBytes(10, 7));
  Got a;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("7007", 1, a.callback())));
  ASSERT_TRUE(a.tex);
  EXPECT_EQ(a.tex->width(), 10);
  EXPECT_EQ(a.tex->height(), 7);
  EXPECT_EQ(Read(data / "7007_1.png"), reply);
  // Loaded back from the file after a restart of the service.
  photos->picDic.clear();
  photos->picIndexDic.clear();
  Got b;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("7007", 1, b.callback())));
  ASSERT_TRUE(b.tex);
  EXPECT_EQ(b.tex->width(), 10);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(Photos, ASecondPhotoOfTheSameCharacterReplacesTheFirstInMemory) {
  // Both files on disk: each loads from its file, and the second takes the index entry.
  std::ofstream(data / "8008_1.png", std::ios::binary) << Png(2, 2);
  std::ofstream(data / "8008_2.png", std::ios::binary) << Png(3, 3);
  Got a, b;
  photos->GetPlayerPic("8008", 1, a.callback());
  photos->GetPlayerPic("8008", 2, b.callback());
  ASSERT_TRUE(Settle("8008_1") && Settle("8008_2"));
  ASSERT_TRUE(a.tex && b.tex);
  EXPECT_EQ(photos->picIndexDic.at("8008"), 2);
  EXPECT_EQ(photos->picDic.at("8008_2").Get(), b.tex.Get());
  EXPECT_EQ(Requests(), 0);
}

TEST_F(Photos, DevicePicturesLoadAsWholeSprites) {
  struct Case {
    const char* what;
    std::string bytes;
    int w, h;
  } cases[] = {{"png", Png(5, 4), 5, 4}, {"jpeg", test_support::JpegBytes(6, 3), 6, 3}, {"text", "hello", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OvyraTest::LogCapture log;
    Ref<Sprite> s = PhotoControl::LoadTextureByIO(dir.Write("local.bin", c.bytes).string(), 100);
    if (!c.w) {
      EXPECT_FALSE(s);
      EXPECT_EQ(log.Count(LogType::Error), 2);  // the reader's line and "LoadTextureByIO Fail:"
      continue;
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture()->width(), c.w);
    EXPECT_EQ(s->rect().width, float(c.w));
    EXPECT_EQ(s->pivot(), Vector2(0.5f, 0.5f));
  }
  OvyraTest::LogCapture log;
  EXPECT_FALSE(PhotoControl::LoadTextureByIO((dir / "none.png").string(), 100));
  EXPECT_EQ(log.Texts(LogType::Error).size(), 1u);
}

// The photo component on a UI image: the job icon first, then the photo.
class PhotoComponents : public Photos {
 protected:
  void SetUp() override {
    Photos::SetUp();
    PhotoComponent::getSprite = [](const std::string& set, const std::string& name) -> Ref<Sprite> {
      if (set != PhotoComponent::kIconSet) return nullptr;
      return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f));
    };
  }
  void TearDown() override {
    PhotoComponent::getSprite = nullptr;
    Photos::TearDown();
  }
  Ref<PhotoComponent> Make(const char* name) {
    auto go = GameObject::Create(name);
    go->AddComponent<Image>();
    return go->AddComponent<PhotoComponent>();
  }
  static std::string Shown(PhotoComponent& c) { return c.image && c.image->sprite ? c.image->sprite->name() : "none"; }
};

TEST_F(PhotoComponents, IndexZeroShowsTheJobIconAndRequestsNothing) {
  auto c = Make("head");
  c->SetPlayerIcon("1001", 0, 3);
  EXPECT_EQ(Shown(*c), "charIcon3");
  EXPECT_EQ(c->fileName(), "");
  EXPECT_TRUE(photos->downloadingDic.empty());
  for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(Requests(), 0);
}

TEST_F(PhotoComponents, ThePhotoReplacesTheIconAndAMemoryHitLeavesNoFileName) {
  auto c = Make("head");
  c->SetPlayerIcon("1001", 2, 1);
  EXPECT_EQ(Shown(*c), "charIcon1");
  EXPECT_EQ(c->fileName(), "1001_2");
  ASSERT_TRUE(Settle("1001_2"));
  EXPECT_EQ(Shown(*c), "1001_2");
  EXPECT_EQ(c->fileName(), "");
  auto d = Make("other");
  d->SetPlayerIcon("1001", 2, 1);
  EXPECT_EQ(Shown(*d), "1001_2") << "served before the call returned";
  EXPECT_EQ(d->fileName(), "");
}

TEST_F(PhotoComponents, ADestroyedOrRetargetedComponentIsNotCalledBack) {
  auto gone = Make("gone");
  auto moved = Make("moved");
  auto stays = Make("stays");
  gone->SetPlayerIcon("2002", 1, 1);
  moved->SetPlayerIcon("2002", 1, 1);
  stays->SetPlayerIcon("2002", 1, 1);
  ASSERT_EQ(photos->downloadingDic.at("2002_1").size(), 3u);
  EngineObject::DestroyImmediate(gone->gameObject());
  moved->SetPlayerIcon("3003", 0, 2);  // another player without a photo
  EXPECT_EQ(photos->downloadingDic.at("2002_1").size(), 1u);
  ASSERT_TRUE(Settle("2002_1"));
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(Shown(*moved), "charIcon2");
  EXPECT_EQ(Shown(*stays), "2002_1");
}

TEST_F(PhotoComponents, ALocalPictureIsShownWhenItReads) {
  auto c = Make("head");
  c->ShowLocalSelecltPic(dir.Write("data/mine.jpg", test_support::JpegBytes(3, 3)).string(), 128);
  EXPECT_EQ(Shown(*c), "mine");
  OvyraTest::LogCapture log;
  c->ShowLocalSelecltPic((data / "missing.jpg").string(), 128);
  EXPECT_EQ(Shown(*c), "mine");
}

// The path and the size come from a script: files outside the app's folders and the picked
// picture are not read, and a size outside 1..2048 fails.
TEST_F(PhotoComponents, ALocalPictureOnlyFromTheAppsFoldersAtASaneSize) {
  auto c = Make("head");
  const std::string outside = dir.Write("outside.png", Png(2, 2)).string();
  const std::string picked = dir.Write("picked.png", Png(3, 3)).string();
  const std::string inside = dir.Write("data/in.png", Png(4, 4)).string();
  const std::string sibling = dir.Write("data2/x.png", Png(2, 2)).string();
  std::filesystem::create_directories(data / "sub");
  struct Case {
    std::string path;
    const char* shown;
  };
  const Case cases[] = {
      {outside, "none"},
      {(data / ".." / "outside.png").string(), "none"},
      {sibling, "none"},
      {"", "none"},
      {picked, "picked"},
      {(data / "sub" / ".." / "in.png").string(), "in"},
  };
  photos->sSelectAvatrPath = picked;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    c->image->sprite = nullptr;
    OvyraTest::LogCapture log;
    c->ShowLocalSelecltPic(k.path, 64);
    EXPECT_EQ(Shown(*c), k.shown);
    if (std::string(k.shown) == "none") {
      EXPECT_EQ(log.Count(LogType::Error), 1);
    }
  }
  for (int32_t size : {0, -1, 2049, INT32_MIN}) {
    EXPECT_THROW(c->ShowLocalSelecltPic(inside, size), ArgumentOutOfRangeException) << size;
    EXPECT_EQ(Shown(*c), "in") << size;
  }
  c->ShowLocalSelecltPic(inside, 2048);
  c->ShowLocalSelecltPic(inside, 1);
  EXPECT_EQ(Shown(*c), "in");
}

TEST_F(PhotoComponents, AfterTheDestroyStepNothingIsShownAndTheIconFails) {
  auto c = Make("head");
  c->SetPlayerIcon("4004", 1, 2);
  ASSERT_EQ(photos->downloadingDic.at("4004_1").size(), 1u);
  EXPECT_THROW(c->SetSprite(nullptr), NullReferenceException) << "a null texture while the image is there";
  c->Dispose();
  EXPECT_TRUE(!photos->downloadingDic.count("4004_1") || photos->downloadingDic.at("4004_1").empty())
      << "the waiting photo is withdrawn";
  EXPECT_EQ(c->fileName(), "");
  c->SetSprite(nullptr);
  c->ShowLocalSelecltPic(dir.Write("data/late.png", Png(2, 2)).string(), 64);
  EXPECT_FALSE(c->image);
  EXPECT_THROW(c->SetPlayerIcon("4004", 0, 2), NullReferenceException);
}

// The id names the cache file: one that is not a plain name part is refused before any file
// is read, written or deleted.
TEST_F(Photos, IdsThatAreNoPlainNamePartAreRefused) {
  const std::filesystem::path victim = dir / "victim_1.png";
  std::ofstream(victim, std::ios::binary) << Png(2, 2);
  const char* ids[] = {"../victim", "..", "a/b", "a\\b", "%2e%2e%2fvictim", "a b", "a\nb", "x.png"};
  for (const char* id : ids) {
    OvyraTest::LogCapture log;
    Got got;
    EXPECT_EQ(photos->GetPlayerPic(id, 1, got.callback()), "") << id;
    photos->DelPlayerPic(id, 1);
    for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
    EXPECT_EQ(got.calls, 0) << id;
    EXPECT_EQ(log.Count(LogType::Error), 2) << id;
  }
  std::string nul("a\0b", 3);
  Got got;
  {
    OvyraTest::LogCapture log;
    EXPECT_EQ(photos->GetPlayerPic(nul, 1, got.callback()), "");
  }
  EXPECT_TRUE(std::filesystem::exists(victim));
  EXPECT_EQ(Requests(), 0);
  EXPECT_TRUE(photos->downloadingDic.empty());
  // An empty id is refused as the service always did.
  OvyraTest::LogCapture log;
  EXPECT_EQ(photos->GetPlayerPic("", 1, got.callback()), "");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"charId is null"});
}

// Uploads report to the script once per picked picture.
class PhotoUploads : public Photos {
 protected:
  void SetUp() override {
    Photos::SetUp();
    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    Korvalith::KorvalithObject::init(L);
    ASSERT_EQ(luaL_dostring(L, R"(
      heard = ""
      CharDescModule = { UploadPicCallBack = function(ok) heard = heard .. tostring(ok) .. ";" end })"),
              0);
  }
  void TearDown() override {
    if (lua && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    Photos::TearDown();
  }
  std::string Heard() {
    lua_getglobal(L, "heard");
    std::string h = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return h;
  }
  int Uploads() {
    std::lock_guard lk(mu);
    return uploads;
  }
  bool UploadsDone(int n) {
    return OvyraTest::FrameUntil([&] { return Uploads() == n && photos->RunningCoroutineCount() == 0; });
  }

  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
};

TEST_F(PhotoUploads, OnlyAPhotoSizedPngOrJpegGoesOut) {
  struct Case {
    const char* what;
    std::string bytes;
    bool sent;
  } cases[] = {
      {"jpeg", test_support::JpegBytes(4, 4), true},
      {"png at the limit", Png(2, 2) + std::string(PhotoControl::kMaxUploadBytes - Png(2, 2).size(), 'x'), true},
      {"too large", Png(2, 2) + std::string(PhotoControl::kMaxUploadBytes, 'x'), false},
      {"no picture", "GIF89a....", false},
      {"empty", "", false},
  };
  Answer("OK");
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OvyraTest::LogCapture log;
    photos->sSelectAvatrPath = dir.Write("pick.bin", c.bytes).string();
    photos->StartUploadPlayerPic("1001");
    sent += c.sent;
    ASSERT_TRUE(OvyraTest::FrameUntil([&] { return photos->RunningCoroutineCount() == 0; }));
    EXPECT_EQ(Uploads(), sent);
    EXPECT_EQ(Heard(), c.sent ? "true;" : "");
    EXPECT_EQ(log.Count(LogType::Error), c.sent ? 0 : 1);
    luaL_dostring(L, "heard = ''");
  }
}

// Against the photo server's stand-in, which checks the sign on its own: the upload is taken
// and served back; a request signed with another key is refused.
TEST_F(PhotoUploads, ThePhotoServerTakesTheSignedUploadAndServesItBack) {
  OvyraTools::PhotoSim sim(SystemDefine::key);
  ASSERT_TRUE(sim.Start());
  SystemDefine::uploadPicUrl = sim.Origin() + "/upload.php";
  SystemDefine::downloadPicUrl = sim.Origin() + "/down.php";
  const std::string pic = test_support::JpegBytes(5, 4);
  photos->sSelectAvatrPath = dir.Write("pick.jpg", pic).string();
  photos->StartUploadPlayerPic("2024");
  ASSERT_TRUE(OvyraTest::FrameUntil([&] { return photos->RunningCoroutineCount() == 0; }));
  EXPECT_EQ(Heard(), "true;");
  EXPECT_EQ(sim.Photo("2024"), pic);
  Got a;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("2024", 1, a.callback())));
  ASSERT_TRUE(a.tex);
  EXPECT_EQ(a.tex->width(), 5);
  SystemDefine::key = "ffffffffffffffffffffffffffffffff";
  OvyraTest::LogCapture log;
  Got b;
  ASSERT_TRUE(Settle(photos->GetPlayerPic("2024", 2, b.callback())));
  EXPECT_EQ(b.calls, 0);
  EXPECT_EQ(sim.Refused(), 1);
  sim.Stop();
}

TEST_F(PhotoUploads, ThePickedPictureGoesOutOnceInASignedForm) {
  const std::string picture = Png(3, 3) + "pixels";
  photos->sSelectAvatrPath = dir.Write("pick.png", picture).string();
  Answer("OK");
  photos->StartUploadPlayerPic("1001");
  EXPECT_EQ(photos->sSelectAvatrPath, "");
  photos->StartUploadPlayerPic("1001");  // the pick is used up
  ASSERT_TRUE(UploadsDone(1));
  EXPECT_EQ(Heard(), "true;");
  std::lock_guard lk(mu);
  EXPECT_EQ(fields["photo"], picture);
  EXPECT_EQ(photoName, "1001");
  EXPECT_EQ(photoType, "image/png");
  EXPECT_EQ(fields["role_id"], "1001");
  EXPECT_EQ(fields["sign"], PhotoControl::MD5ForPHP(PhotoControl::MD5ForPHP(SystemDefine::key + "1001" + fields["time"]) +
                                                    fields["random"]));
  EXPECT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields["channel_id"], Util::GetChannel());
}

TEST_F(PhotoUploads, EveryFailureIsHeardOnceAsFalse) {
  struct Case {
    const char* what;
    std::string reply;
    int status;
  } cases[] = {{"refused", "FAIL: too large", 200}, {"server error", "", 503}};
  int n = 0;
  for (const Case& c : cases) {
    OvyraTest::LogCapture log;
    Answer(c.reply, c.status);
    photos->sSelectAvatrPath = dir.Write("pick.png", Png(2, 2)).string();
    photos->StartUploadPlayerPic("1001");
    ASSERT_TRUE(UploadsDone(++n)) << c.what;
    EXPECT_EQ(Heard(), "false;") << c.what;
    EXPECT_EQ(log.Count(LogType::Error), 1) << c.what;
    luaL_dostring(L, "heard = ''");
  }
  // A transfer that never reaches a server.
  OvyraTest::LogCapture log;
  server.Stop();
  photos->sSelectAvatrPath = dir.Write("pick.png", Png(2, 2)).string();
  photos->StartUploadPlayerPic("1001");
  ASSERT_TRUE(OvyraTest::FrameUntil([&] { return photos->RunningCoroutineCount() == 0; }));
  EXPECT_EQ(Heard(), "false;");
  EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(PhotoUploads, AnUnreadablePictureOrAnOddIdSendsNothing) {
  OvyraTest::LogCapture log;
  photos->sSelectAvatrPath = (dir / "missing.png").string();
  photos->StartUploadPlayerPic("1001");
  photos->sSelectAvatrPath = dir.Write("pick.png", Png(2, 2)).string();
  photos->StartUploadPlayerPic("../1001");
  EXPECT_EQ(photos->sSelectAvatrPath, "");
  for (int i = 0; i < 5; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(Uploads(), 0);
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(log.Count(LogType::Error), 2);
}

}  // namespace
