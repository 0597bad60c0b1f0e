// ci: threaded
// Error reports, the first-activation record, analytics records and the script GET/POST
// helpers against the local upload service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "actors/ActorMgr.h"
#include "app/ServiceUploads.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/web/WebRequest.h"
#include "tools/uploadserver/UploadServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

// Fixture that aims the upload settings at a local server before a test body runs. Routines start
// on host, and Run steps frames until they end. The tests then compare what the server received,
// what log captured and what PlayerPrefs holds. The settings are static, so SetUp assigns them
// again for each test.
class Uploads : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    prefs_ = tmp_ / "uploads_prefs.dat";
    PlayerPrefs::Open(prefs_.string());
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(server.Start());
    SystemDefine::uploadPath = server.Origin() + "/";
    SystemDefine::errorUploadPath = server.Origin() + "/api/bug_log.php";
    SystemDefine::key = "0123456789abcdef0123456789abcdef";
    SystemDefine::bPingIOS = false;
    ActorMgr::sAccountId = "acc";
    host = GameObject::Create("Main")->AddComponent<ScriptBehaviour>();
  }
  void TearDown() override {
    server.Stop();
    OvyraEngine::ProcessState::ResetAll();
  }
  // Steps frames until every routine has ended; bounded by real time.
  bool Run(std::vector<Ref<Coroutine>> cos, int ms = 20000) {
    // A null reference counts as ended. The result is false when the bound, 20 s by default,
    // passes first, so callers assert on it before they read any results.
    auto ended = [&] {
      for (auto& c : cos)
        if (c && !c->IsDone()) return false;
      return true;
    };
    return OvyraTest::FrameUntil(ended, {.bound = std::chrono::milliseconds(ms)});
  }
  bool Run(Ref<Coroutine> co) { return Run(std::vector<Ref<Coroutine>>{co}); }
  // Both conditions must hold on the same line: the text begins with prefix and the level is
  // exactly type.
  bool Logged(const std::string& prefix, LogType type) const {
    for (auto& [t, ty] : log.Lines())
      if (t.rfind(prefix, 0) == 0 && ty == type) return true;
    return false;
  }

  OvyraTools::UploadServer server;
  Ref<ScriptBehaviour> host;
  // Reports sent so far, keyed by the upper-case MD5 of the text. _LogError updates it, so one map
  // must serve all the reports of a test for the limit to add up.
  std::map<std::string, uint8_t> md5Error;
  OvyraTest::LogCapture log;

 private:
  OvyraTest::TempDir tmp_{"uploads"};
  std::filesystem::path prefs_;
};

TEST_F(Uploads, ErrorReportsStopAt200PerDistinctText) {
  WebRequest::SetConnectionLimitPerHost(4);  // the local service's listen queue is short
  std::vector<Ref<Coroutine>> cos;
  // Odd rounds send "boom", even rounds the same text with blanks around it. Both count under one
  // key because GetMD5Str trims before hashing. That makes 201 reports of one text, of which 200
  // go out, and "other" brings the server's count to 201.
  for (int i = 0; i < 201; ++i)
    cos.push_back(host->StartCoroutine(ServiceUploads::_LogError(md5Error, i % 2 ? "boom" : "  boom\n")));
  cos.push_back(host->StartCoroutine(ServiceUploads::_LogError(md5Error, "other")));
  bool ended = Run(cos);
  // Put back before the assertion on ended, since a failing ASSERT leaves the test at once and
  // would carry the limit of 4 into later tests.
  WebRequest::SetConnectionLimitPerHost(0);
  ASSERT_TRUE(ended);
  EXPECT_EQ(server.Count(), 201u);
  EXPECT_EQ(md5Error.at(Util::GetMD5Str("boom")), 200);
  auto reqs = server.Requests();
  auto& r = reqs.front();
  EXPECT_EQ(r.path, "/api/bug_log.php");
  ASSERT_EQ(r.fields.size(), 5u);
  EXPECT_EQ(r.fields[0], (std::pair<std::string, std::string>{"projectId", "15"}));
  EXPECT_EQ(r.fields[1].first, "profileName");
  EXPECT_EQ(r.fields[2], (std::pair<std::string, std::string>{"version", std::to_string(Util::GetVersion())}));
  EXPECT_EQ(r.fields[4], (std::pair<std::string, std::string>{"role", "acc"}));
}

TEST_F(Uploads, LogForwardingReportsErrorsOnlyWithTheirStackTrace) {
  std::vector<std::string> sent;
  // The sink is static and holds a reference to the local vector, so it must be cleared before
  // this test returns.
  LogSaver::sink = [&](const std::string& t) { sent.push_back(t); };
  LogSaver::Start();
  Debug::Log("plain");
  Debug::LogWarning("careful");
  Debug::LogMessage(LogType::Exception, "bad thing", "at here");
  Debug::LogError("broken");
  LogSaver::Stop();
  LogSaver::sink = nullptr;
  // Four messages go in and two come out: the exception and the error. The plain line and the
  // warning are not forwarded.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "logString:bad thing\r\nstackTrace:at here");
  // LogError is given no stack trace here, so the text after "stackTrace:" is left unchecked.
  EXPECT_EQ(sent[1].rfind("logString:broken\r\nstackTrace:", 0), 0u);
}

TEST_F(Uploads, AnErrorWhileReportingDoesNotReportItself) {
  int sent = 0;
  // The sink itself logs an error, as a report that fails to start would. If that error were
  // forwarded too, the sink would call itself without end; a count of 1 shows the inner one was
  // held back.
  LogSaver::sink = [&](const std::string&) {
    ++sent;
    Debug::LogError("the report could not start");
  };
  LogSaver::Start();
  Debug::LogError("first");
  LogSaver::Stop();
  LogSaver::sink = nullptr;
  EXPECT_EQ(sent, 1);
}

TEST_F(Uploads, FailingErrorReportIsLoggedAtInformationLevel) {
  SystemDefine::errorUploadPath = "http://127.0.0.1:1/api/bug_log.php";
  ASSERT_TRUE(Run(host->StartCoroutine(ServiceUploads::_LogError(md5Error, "x"))));
  // The level matters because LogSaver forwards errors: a failed report logged as an error would
  // cause another report.
  EXPECT_TRUE(Logged("error log error", LogType::Log));
  EXPECT_FALSE(Logged("error log error", LogType::Error));
}

TEST_F(Uploads, RecordsAreWellFormedJsonInMemberOrder) {
  // These values would break a record glued together from strings. The role id closes its own
  // string and adds a member named "inject", so both quotes and backslashes must be escaped.
  ActorMgr::sAccountId = "a\"b\\c";
  ActorMgr::sCharID = "\",\"inject\":\"1";
  auto facts = SystemInfo::Facts();
  auto device = facts;
  device.deviceModel = "Pho\"ne\\X\",\"sign\":\"forged";
  // The altered device facts are in place just while the two records are built. The originals go
  // back before the first check.
  SystemInfo::SetFacts(device);
  auto rec = ServiceUploads::RigRecord(1700000000, 5, "v\"al\\ue\n", 2, 3, 1);
  auto activeText = ServiceUploads::ActiveRecord(1700000000).dump();
  SystemInfo::SetFacts(facts);
  auto activeBack = nlohmann::ordered_json::parse(activeText);
  EXPECT_EQ(activeBack["device_name"], device.deviceModel);
  EXPECT_EQ(activeBack["sign"], ServiceUploads::Signature(1700000000));
  // The activation record has 14 members, the rig record 21 as listed below.
  EXPECT_EQ(activeBack.size(), 14u);
  auto text = rec.dump();
  auto back = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  // ordered_json keeps the order of insertion, so names also proves the order of the members.
  // Numbers such as mark and state must arrive as strings.
  for (auto& [k, v] : back.items()) {
    names.push_back(k);
    EXPECT_TRUE(v.is_string()) << k;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"log_type", "appid", "group_id", "channel_id", "date", "version",
                                              "device_operators", "device_os_ver", "device_net_info", "device_name",
                                              "device_resolution", "device_id", "sign", "user_id", "role_id", "mark",
                                              "mark_value", "state", "server_id", "mark_nums", "ver"}));
  EXPECT_EQ(back["user_id"], "a\"b\\c");
  EXPECT_EQ(back["role_id"], "\",\"inject\":\"1");
  EXPECT_EQ(back["mark_value"], "v\"al\\ue\n");
  EXPECT_FALSE(back.contains("inject"));
  EXPECT_EQ(back["sign"], ServiceUploads::Signature(1700000000));
  EXPECT_EQ(back["sign"].get<std::string>().size(), 32u);
  auto active = ServiceUploads::ActiveRecord(1700000000);
  EXPECT_EQ(active.begin().key(), "log_type");
  EXPECT_EQ(active["log_type"], "active");
  EXPECT_EQ(active["server_id"], "0");
  // Here server_id is the fourth member, while in the rig record it is the nineteenth.
  EXPECT_EQ(std::next(active.begin(), 3).key(), "server_id");
}

TEST_F(Uploads, FirstActivationIsDoneOnlyWhenTheServiceConfirms) {
  struct Case {
    int failing;
    bool confirmed;
  };
  // The first round refuses two requests, the activation and the "rbi" record that follows it; the
  // second refuses none. Two requests a round make the four checked below.
  for (auto c : {Case{2, false}, Case{0, true}}) {
    server.SetFailing(c.failing);
    int answers = 0;
    // Starts as the opposite of the expected answer, so a callback that never runs cannot pass for
    // a right one.
    bool ok = !c.confirmed;
    ASSERT_TRUE(Run(host->StartCoroutine(ServiceUploads::LogFirstActive([&](bool v) {
      ok = v;
      ++answers;
    }))));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ok, c.confirmed);
    // The stored flag stays 0 after a refusal, which lets a later start try again.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstActive"), c.confirmed ? 1 : 0);
  }
  // The failed answer is logged by size and code, never by its body.
  EXPECT_TRUE(Logged("error log active(code 200", LogType::Log));
  for (auto& [t, ty] : log.Lines()) EXPECT_EQ(t.find("\"ret\""), std::string::npos) << t;
  // Two activations, and the once-only client step: refused the first time, so sent again.
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(nlohmann::json::parse(reqs[0].Field("data"))["log_type"], "active");
  EXPECT_EQ(nlohmann::json::parse(reqs[1].Field("data"))["log_type"], "rbi");
  EXPECT_EQ(nlohmann::json::parse(reqs[3].Field("data"))["log_type"], "rbi");
  EXPECT_TRUE(PlayerPrefs::HasKey("Ri1101"));
}

TEST_F(Uploads, OnceOnlyRecordGoesOnceAndAgainAfterAFailure) {
  server.SetFailing(1);
  // Starts a new routine at each call, with the arguments whose once-only marker is "Ri1203".
  auto rig = [&] { return host->StartCoroutine(ServiceUploads::_Rig(1, "3", 2, 0, 1)); };
  ASSERT_TRUE(Run(rig()));
  EXPECT_FALSE(PlayerPrefs::HasKey("Ri1203"));  // refused: not marked
  ASSERT_TRUE(Run({rig(), rig()}));             // the second waits for the first's answer
  EXPECT_TRUE(PlayerPrefs::HasKey("Ri1203"));
  ASSERT_TRUE(Run(rig()));
  // One refused request, one from the pair and none from the last call make 2.
  EXPECT_EQ(server.Count(), 2u);
  // Other marks go every time.
  ASSERT_TRUE(Run({host->StartCoroutine(ServiceUploads::_Rig(7, "1", 1, 0, 1)),
                   host->StartCoroutine(ServiceUploads::_Rig(7, "1", 1, 0, 1))}));
  EXPECT_EQ(server.Count(), 4u);
  EXPECT_EQ(ServiceUploads::OnceKey(1, "3", 10, 0), "");
}

TEST_F(Uploads, PingBuildSendsNoReportsButScriptRequestsWork) {
  // With this flag set, _LogError and _Rig end without a request. The two requests counted below
  // are the _Get and the _Post.
  SystemDefine::bPingIOS = true;
  std::vector<Ref<Coroutine>> cos{host->StartCoroutine(ServiceUploads::_LogError(md5Error, "e")),
                                  host->StartCoroutine(ServiceUploads::_Rig(7, "1", 1, 0, 1))};
  std::vector<std::optional<std::string>> got;
  // A null pointer means failure and becomes an empty optional. The text is copied, so the checks
  // after Run do not depend on how long the pointer stays good.
  auto cb = [&](const std::string* t) { got.push_back(t ? std::optional<std::string>(*t) : std::nullopt); };
  cos.push_back(host->StartCoroutine(ServiceUploads::_Get(server.Origin() + "/q", cb)));
  WebForm form;
  form.AddField("k", "v");
  cos.push_back(host->StartCoroutine(ServiceUploads::_Post(server.Origin() + "/p", form, cb)));
  ASSERT_TRUE(Run(cos));
  SystemDefine::bPingIOS = false;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], R"({"ret":0})");
  EXPECT_EQ(got[1], R"({"ret":0})");
  EXPECT_EQ(server.Count(), 2u);
  // The 9 bytes are the length of {"ret":0}. The line gives code and size, not the body.
  EXPECT_TRUE(Logged("_Post text " + server.Origin() + "/p (code 200, 9 bytes)", LogType::Log));
}

TEST_F(Uploads, ScriptGetFailureCallsBackWithoutText) {
  std::vector<std::optional<std::string>> got;
  auto cb = [&](const std::string* t) { got.push_back(t ? std::optional<std::string>(*t) : std::nullopt); };
  ASSERT_TRUE(Run({host->StartCoroutine(ServiceUploads::_Get("http://127.0.0.1:1/x", cb)),
                   host->StartCoroutine(ServiceUploads::_Post("http://127.0.0.1:1/y", WebForm(), cb))}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0]);
  EXPECT_FALSE(got[1]);
  // The two helpers differ in level: a failed _Get is logged as an error, a failed _Post as plain
  // information.
  EXPECT_TRUE(Logged("_Get error http://127.0.0.1:1/x", LogType::Error));
  EXPECT_TRUE(Logged("_Post error", LogType::Log));
}

}  // namespace
