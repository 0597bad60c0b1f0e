// ci: threaded
// The voice-message service against the in-process voice server and recognition service:
// uploads, downloads, the play queue, recognition and the hand-over from network threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Microphone.h"
#include "engine/core/Clock.h"
#include "engine/core/ProcessState.h"
#include "framework/SystemDefine.h"
#include "native/voice/AMRCodec.h"
#include "net/WWWSpeechManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"
#include "tests/support/TempDir.h"
#include "tools/resserver/TestCA.h"
#include "tools/voicesim/VoiceSim.h"

namespace voice_service_test {

using namespace OvyraExtend;
using namespace OvyraEngine;
using State = WWWSpeechManager::VoiceState;

// An empty behaviour: the fixture needs a component on a game object to start the service's
// coroutines on, and it adds nothing else.
class RoutineHost final : public ScriptBehaviour {
  OVYRA_TYPE(RoutineHost)
};
OVYRA_TYPE_IMPL(RoutineHost, ScriptBehaviour, "Tests", kGameModule, kTypeNone)

const char* Name(State s) {
  // The position in this table is the numeric value of the state, so the names must stay in the
  // order of the enum. A new state needs its name here too, or the index runs past the end.
  static const char* names[] = {"Undefined", "Error", "Ready", "Waiting", "Uploading", "Downloading", "Decoding", "Playing"};
  return names[int(s)];
}

// Encodes a sine tone of amplitude 0.8, sampled at 8000 a second, into the bytes of an AMR file.
// With hz = 0 each sample is sin(0) = 0, which gives silence.
std::string Amr(size_t samples, float hz = 300) {
  std::vector<float> s(samples);
  for (size_t i = 0; i < samples; ++i) s[i] = 0.8f * std::sin(6.2831853f * hz * float(i) / 8000.0f);
  // The sample count is a generous bound for the output: 160 samples become 32 bytes after a
  // 6-byte header. The floor of 64 leaves room for the header and one frame (38 bytes) when there
  // are very few samples. The string is then cut to the length the encoder returns.
  std::string out(std::max<size_t>(samples, 64), '\0');
  out.resize(size_t(EncodePCMF32(s.data(), int(samples), reinterpret_cast<uint8_t*>(out.data()), int(out.size()))));
  return out;
}

class VoiceServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // Process-wide state is cleared before the server and the service are made, and again in
    // TearDown, so that one test does not see what another left behind.
    ProcessState::ResetAll();
    ASSERT_TRUE(sim.Start());
    svc = MakeRef<WWWSpeechManager>();
    // Upload is a complete address and download a prefix that the server and voice id follow. The
    // token and recognition addresses are bare origins, to which the service adds its own path,
    // such as /server_api.
    svc->VoiceUploadURL = sim.Origin() + "/upload";
    svc->VoiceDownloadURL = sim.Origin() + "/voice/";
    svc->VoiceTokenURL = sim.Origin();
    svc->VoiceRecognitionURL = sim.Origin();
    // The space and the ampersand are deliberate: they would break a query string unless escaped,
    // and the first test expects them as dev%201%26x.
    svc->VoiceRecognitionAPIId = "dev 1&x";
    svc->VoiceRecognitionAPIKey = sim.store().clientId;
    svc->VoiceRecognitionAPISecretKey = sim.store().clientSecret;
    auto speech = GameObject::Create("Speech");
    source = speech->AddComponent<AudioSource>();
    svc->SetAudioSource(source.Get());
    host = speech->AddComponent<RoutineHost>();
    // These two hooks are static and capture the fixture, so TearDown has to clear them before the
    // fixture goes. They turn a request for a token or a recognition into a coroutine on the host,
    // which moves on as the test runs frames.
    WWWSpeechManager::postGetVoiceRecognitonToken = [this](const std::string& id, WWWSpeechManager::Bytes data) {
      host->StartCoroutine(svc->getStrAccessToken(id, std::move(data)));
    };
    WWWSpeechManager::postGetVoiceRecogniton = [this](const std::string& token, const std::string& id,
                                                      WWWSpeechManager::Bytes data) {
      host->StartCoroutine(svc->getStrFromVoiceRecogniton(token, id, std::move(data)));
    };
    // Both listeners write short texts in order of arrival, such as "v1 Ready" or "v2 'ni hao'",
    // so a test can compare a whole history at once.
    svc->AddVoiceStateChanged([this](const std::string& id, State s) { events.push_back(Short(id) + " " + Name(s)); });
    svc->AddVoiceVoiceRecogniton([this](const std::string& text, const std::string& id) {
      recognised.push_back(Short(id) + " '" + text + "'");
    });
  }
  // The hooks go first, because they reach the service through the fixture. The service is
  // disposed next, while the server it talks to is still running, and the server stops after that.
  void TearDown() override {
    WWWSpeechManager::postGetVoiceRecognitonToken = nullptr;
    WWWSpeechManager::postGetVoiceRecogniton = nullptr;
    svc->Dispose();
    sim.Stop();
    ProcessState::ResetAll();
  }
  // Voice ids are long: events name them by a short tag.
  std::string Short(const std::string& id) {
    auto it = tags.find(id);
    if (it != tags.end()) return it->second;
    // The right side is evaluated before tags[id] inserts the new entry, so the first id sees a
    // size of 0 and becomes v1. Tags follow the order of first use; a test that calls Short early
    // fixes which voice gets which tag.
    return tags[id] = "v" + std::to_string(tags.size() + 1);
  }
  // Runs engine frames of 0.05 s until the condition holds and tells whether it did. The service
  // is updated by hand after each frame; without that call, results from network threads would not
  // be handed over to the test.
  bool Frames(std::function<bool()> until) {
    return OvyraTest::FrameUntil(until, {.dt = 0.05f, .afterFrame = [this] { svc->Update(); }});
  }
  // Places a voice on the server under "server/id", the key by which uploads are stored as well,
  // and returns its fresh id. The store is shared with the server's threads, hence the lock.
  std::string Put(const std::string& server, const std::string& bytes) {
    const std::string id = WWWSpeechManager::NewVoiceId();
    std::lock_guard g(sim.store().mu);
    sim.store().voices[server + "/" + id] = bytes;
    return id;
  }
  // One recording of `samples` samples through the microphone stand-in.
  void Record(size_t samples) {
    // A failed assertion here leaves just this helper, not the calling test, though the test is
    // still marked as failed. The samples fed are all zero, so recordings of equal length encode
    // to equal bytes.
    ASSERT_TRUE(svc->LaunchRecord(10));
    Microphone::Feed(std::vector<float>(samples, 0.0f));
    svc->StopRecord(false);
  }
  int Uploads() {
    // Takes the store's lock itself, so call it while not holding that lock.
    std::lock_guard g(sim.store().mu);
    return sim.store().uploads;
  }

  OvyraTools::VoiceSim sim;
  Ref<WWWSpeechManager> svc;
  Ref<AudioSource> source;
  Ref<RoutineHost> host;
  std::map<std::string, std::string> tags;
  std::vector<std::string> events, recognised;
};

TEST_F(VoiceServiceTest, ARecordingIsUploadedInTheExactFormAndRecognised) {
  OvyraTest::LogCapture log;
  std::vector<std::string> kept;
  // The handler's answer decides whether the recording is kept. The length it receives is samples
  // over rate: 8000 / 8000 is one second, printed by to_string with six decimals.
  svc->AddVoiceRecordEnd([&](const std::string& id, float seconds) {
    kept.push_back(Short(id) + " " + std::to_string(seconds));
    return true;
  });
  Record(8000);
  // The upload and the recognition are separate requests, so the wait covers both: three state
  // changes and one recognised text.
  ASSERT_TRUE(Frames([&] { return events.size() == 3 && !recognised.empty(); }))
      << ::testing::PrintToString(events) << " " << ::testing::PrintToString(recognised) << " "
      << ::testing::PrintToString(log.Errors());
  EXPECT_EQ(kept, std::vector<std::string>{"v1 1.000000"});
  EXPECT_EQ(events, (std::vector<std::string>{"v1 Uploading", "v1 Ready", "v1 Undefined"}));
  EXPECT_EQ(recognised, std::vector<std::string>{"v1 ''"}) << "nothing registered for these bytes";
  std::lock_guard g(sim.store().mu);
  ASSERT_EQ(sim.store().uploads, 1);
  const std::string type = sim.store().uploadTypes[0];
  const std::string prefix = "multipart/form-data; boundary=\"";
  ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
  ASSERT_EQ(type.back(), '"');
  // Cuts out what lies between the prefix and the closing quote. The prefix has 31 characters, so
  // a type of 37 characters leaves 37 - 31 - 1 = 5 for the boundary.
  const std::string boundary = type.substr(prefix.size(), type.size() - prefix.size() - 1);
  EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef"), std::string::npos) << boundary;
  // The map is sorted by id, not by tag; its first entry is v1 here because the test has a single
  // voice.
  const std::string id = tags.begin()->first;
  // No server is chosen for the recording, so it is stored under the default one, 999.
  ASSERT_EQ(sim.store().voices.count("999/" + id), 1u);
  const std::string& amr = sim.store().voices["999/" + id];
  // 8000 samples make 50 frames of 160. At 32 bytes each, plus the 6-byte header, that is 1606
  // bytes.
  EXPECT_EQ(amr.size(), 6u + 50u * 32u);
  const auto& parts = sim.store().uploadParts[0];
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "server");
  EXPECT_EQ(parts[0].content, "999");
  EXPECT_EQ(parts[0].contentType, "text/plain; charset=\"utf-8\"");
  EXPECT_EQ(parts[1].filename, id + ".amr");
  EXPECT_EQ(parts[1].contentType, "application/octet-stream");
  EXPECT_EQ(sim.store().userAgents[0], "Tallowfen Game Voice Manager");
  // The recognition: header text kept, the id escaped, the token fetched over the token path.
  EXPECT_EQ(sim.store().tokenRequests, 1);
  ASSERT_EQ(sim.store().recognitionTypes.size(), 1u);
  EXPECT_EQ(sim.store().recognitionTypes[0], "audio /amr;rate=8000");
  EXPECT_EQ(sim.store().recognitionTargets[0], "/server_api?lan=zh&cuid=dev%201%26x&token=tok-1");
  // The voice is still held although its last reported state is Undefined.
  EXPECT_EQ(svc->voiceCount(), 1u);
}

TEST_F(VoiceServiceTest, TheUploadFormIsExact) {
  const std::vector<uint8_t> data = {'#', '!', 'A', 'M', 'R', '\n', 0, 0xFF};
  // The zero byte is added as a string of length one, because a literal would end at it. With 0xFF
  // beside it, the data shows that the body is built by length and not as text.
  const std::string want = std::string("--8dc2a\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n") +
                           "Content-disposition: form-data; name=\"server\"\r\n\r\n7\r\n" +
                           "--8dc2a\r\nContent-Type: application/octet-stream\r\n" +
                           "Content-disposition: form-data; name=\"voice\"; filename=\"v-1.amr\"\r\n\r\n" +
                           "#!AMR\n" + std::string(1, '\0') + "\xFF" + "\r\n--8dc2a--\r\n";
  EXPECT_EQ(WWWSpeechManager::UploadBody("8dc2a", "7", "v-1", data), want);
}

TEST_F(VoiceServiceTest, RecognisedTextAndTheTokenFetchedOnce) {
  Record(1600);
  ASSERT_TRUE(Frames([&] { return recognised.size() == 1; }));
  EXPECT_EQ(recognised[0], "v1 ''") << "no text registered: an empty text";
  {
    std::lock_guard g(sim.store().mu);
    sim.store().texts.clear();
  }
  sim.Recognise(Amr(1600, 0), "ni hao");  // what a silent 1600-sample recording encodes to
  Record(1600);
  ASSERT_TRUE(Frames([&] { return recognised.size() == 2; }));
  EXPECT_EQ(recognised[1], "v2 'ni hao'");
  std::lock_guard g(sim.store().mu);
  // The first recording fetched the token and the second reused it: two recognitions, one token
  // request.
  EXPECT_EQ(sim.store().tokenRequests, 1);
  EXPECT_EQ(sim.store().recognitions, 2);
}

TEST_F(VoiceServiceTest, WithoutATokenTheRecognitionFailsAndTheNextAsksAgain) {
  svc->VoiceRecognitionAPISecretKey = "wrong";
  OvyraTest::LogCapture log;
  Record(1600);
  ASSERT_TRUE(Frames([&] { return recognised.size() == 1; }));
  EXPECT_EQ(recognised[0], "v1 ''");
  EXPECT_TRUE(log.Has("speech recognition failed: no access token"));
  // The secret must not turn up in any captured line, even though the failure itself is logged.
  for (auto& l : log.Lines()) EXPECT_EQ(l.text.find("wrong"), std::string::npos) << l.text;
  svc->VoiceRecognitionAPISecretKey = sim.store().clientSecret;
  Record(1600);
  ASSERT_TRUE(Frames([&] { return recognised.size() == 2; }));
  std::lock_guard g(sim.store().mu);
  // One request was refused and one granted. A failed fetch is not remembered, so the second
  // recording asks again with the corrected secret.
  EXPECT_EQ(sim.store().tokenRequests, 2);
  EXPECT_EQ(sim.store().recognitions, 1) << "nothing sent with an empty token";
}

// The token over https with the test authority: a certificate for another host is refused
// (and the recognition reported failed), the right one is taken.
TEST_F(VoiceServiceTest, TheTokenGoesOverHttpsAndAnotherHostsCertificateIsRefused) {
  OvyraTest::TempDir dir("voice_tls");
  // The refused host has to come first. Once a token is held it is reused, so with the cases
  // swapped the second host would never be asked for one.
  struct Case {
    const char* san;
    bool taken;
  } cases[] = {{"DNS:other.test", false}, {"IP:127.0.0.1,DNS:localhost", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.san);
    OvyraTools::TestCA ca(c.san);
    const std::string caFile = (dir / ("ca" + std::to_string(n) + ".pem")).string();
    ca.WriteCaPem(caFile);
    WebRequest::SetExtraCAFile(caFile);
    // The https server works on the same store as the plain one, so it knows the same client
    // secret and its requests count in the totals checked at the end. Recognition still goes to
    // the plain server.
    OvyraTools::VoiceSim tls(ca.ServerCert(), ca.ServerKey(), sim.shared());
    ASSERT_TRUE(tls.Start());
    svc->VoiceTokenURL = tls.Origin();
    ASSERT_EQ(svc->VoiceTokenURL.rfind("https://", 0), 0u);
    OvyraTest::LogCapture log;
    Record(800);
    ASSERT_TRUE(Frames([&] { return recognised.size() == size_t(n + 1); }));
    EXPECT_EQ(svc->accessToken().empty(), !c.taken);
    bool certificateError = false;
    for (auto& e : log.Errors()) certificateError |= e.rfind("getStrAccess error", 0) == 0;
    EXPECT_EQ(certificateError, !c.taken);
    tls.Stop();
    ++n;
  }
  // The extra authority is a static setting, not part of the service, so it is taken back here.
  WebRequest::SetExtraCAFile("");
  std::lock_guard g(sim.store().mu);
  // The handshake fails before a request is sent, so the refused host adds nothing to the count.
  EXPECT_EQ(sim.store().tokenRequests, 1) << "the refused host never got the secret";
  EXPECT_EQ(sim.store().recognitions, 1);
}

TEST_F(VoiceServiceTest, RecognitionReplies) {
  struct Case {
    long status;
    const char* reply;
    // No value means the reply could not be used at all, while an empty text means it was
    // understood but held no speech.
    std::optional<std::string> text;
    // Set when the token was refused, independently of the text: "token invalid." gives an empty
    // text and 401 gives none, yet both are rejected.
    bool rejected;
  } cases[] = {
      {200, R"({"err_msg":"success.","result":["hello"]})", "hello", false},
      {200, R"({"err_msg":"speech quality error.","result":["x"]})", "", false},
      {200, R"({"err_msg":"success.","result":[]})", "", false},
      {200, R"({"err_msg":"success."})", "", false},
      {200, R"({"err_msg":"token invalid.","result":[]})", "", true},
      {200, "not json", std::nullopt, false},
      {200, "[1]", std::nullopt, false},
      {500, R"({"err_msg":"success.","result":["x"]})", std::nullopt, false},
      {401, "", std::nullopt, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reply);
    bool rejected = false;
    EXPECT_EQ(WWWSpeechManager::RecognitionText(c.status, c.reply, &rejected), c.text);
    EXPECT_EQ(rejected, c.rejected);
  }
  EXPECT_EQ(WWWSpeechManager::TokenOf(R"({"access_token":"t"})"), "t");
  EXPECT_EQ(WWWSpeechManager::TokenOf(R"({"error":"x"})"), "");
  EXPECT_EQ(WWWSpeechManager::TokenOf("<html>"), "");
}

TEST_F(VoiceServiceTest, AHandlerThatAnswersFalseLeavesNoTrace) {
  svc->AddVoiceRecordEnd([](const std::string&, float) { return true; });
  svc->AddVoiceRecordEnd([](const std::string&, float) { return false; });  // the last answer counts
  Record(1600);
  // Nothing is expected to happen, so there is no event to wait for. The test runs frames for 400
  // ms of real time, enough for a stray request to show, and then looks.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  Frames([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Uploads(), 0);
  EXPECT_EQ(svc->voiceCount(), 0u);
  std::lock_guard g(sim.store().mu);
  EXPECT_EQ(sim.store().tokenRequests + sim.store().recognitions, 0);
}

TEST_F(VoiceServiceTest, AFailedUploadIsTriedOnceMoreThenReported) {
  {
    std::lock_guard g(sim.store().mu);
    // More failures than the service has tries, so the second attempt fails as well. Both attempts
    // together report a single Uploading.
    sim.store().failUploads = 5;
  }
  OvyraTest::LogCapture log;
  Record(1600);
  ASSERT_TRUE(Frames([&] { return !events.empty() && events.back() == "v1 Error"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"v1 Uploading", "v1 Error"}));
  EXPECT_EQ(Uploads(), 2);
}

TEST_F(VoiceServiceTest, ADownloadedVoicePlaysAndTheServerDefaultIsUsedForZero) {
  const std::string id = Put("999", Amr(4000));
  Short(id);
  svc->QueueVoicePlay(id, 0);
  svc->QueueVoicePlay(id, 0);  // already waiting: not queued twice
  ASSERT_TRUE(Frames([&] { return !events.empty() && events.back() == "v1 Ready"; }));
  // Waiting appears twice: first for the download, then, with the data there, for its turn to
  // play.
  EXPECT_EQ(events,
            (std::vector<std::string>{"v1 Waiting", "v1 Downloading", "v1 Waiting", "v1 Playing", "v1 Ready"}));
  std::lock_guard g(sim.store().mu);
  EXPECT_EQ(sim.store().downloads, 1);
}

TEST_F(VoiceServiceTest, DownloadsChainAndSkipVoicesThatHaveData) {
  const std::string a = Put("7", Amr(800)), b = Put("7", Amr(800));
  Short(a);
  Short(b);
  // Hold the first download so that the queue is built while it runs.
  {
    std::lock_guard g(sim.store().mu);
    sim.store().holdMs = 150;
  }
  svc->QueueVoicePlay(a, 7);
  svc->QueueVoicePlay(b, 7);
  // Downloads run one at a time: a starts inside the queue call, and b waits until a's completion
  // starts it without a further call.
  EXPECT_EQ(svc->GetVoiceState(a), State::Downloading);
  EXPECT_EQ(svc->GetVoiceState(b), State::Waiting);
  ASSERT_TRUE(Frames([&] { return svc->GetVoiceState(b) == State::Downloading; }));
  {
    std::lock_guard g(sim.store().mu);
    sim.store().holdMs = 0;
  }
  // Ten events are five for each voice, the same path as for a single one: Waiting, Downloading,
  // Waiting, Playing, Ready.
  ASSERT_TRUE(Frames([&] { return events.size() >= 10; }));
  std::lock_guard g(sim.store().mu);
  EXPECT_EQ(sim.store().downloads, 2);
}

TEST_F(VoiceServiceTest, IdsOfTheWrongFormAreRefused) {
  OvyraTest::LogCapture log;
  // Slashes and dots in an id or a server name would change the path of the download address, so
  // either one sets the voice to Error and no request is made.
  svc->QueueVoicePlay("../../etc/passwd", 7);
  EXPECT_EQ(svc->GetVoiceState("../../etc/passwd"), State::Error);
  const std::string id = WWWSpeechManager::NewVoiceId();
  svc->QueueVoicePlay(id, "7/../8");
  EXPECT_EQ(svc->GetVoiceState(id), State::Error);
  EXPECT_TRUE(WWWSpeechManager::IsVoiceId(id));
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
  std::lock_guard g(sim.store().mu);
  EXPECT_EQ(sim.store().downloads, 0);
}

TEST_F(VoiceServiceTest, ADequeueDuringTheDownloadCancelsIt) {
  const std::string a = Put("7", Amr(800));
  Short(a);
  {
    std::lock_guard g(sim.store().mu);
    sim.store().holdMs = 200;
  }
  svc->QueueVoicePlay(a, 7);
  ASSERT_EQ(svc->GetVoiceState(a), State::Downloading);
  svc->DequeueVoicePlay(a);
  EXPECT_EQ(svc->GetVoiceState(a), State::Undefined);
  // The 500 ms outlast the 200 ms the server holds its answer, so a late reply would have arrived
  // by now. The history must still end at Undefined.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  Frames([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(events, (std::vector<std::string>{"v1 Waiting", "v1 Downloading", "v1 Undefined"}));
}

TEST_F(VoiceServiceTest, ACancelHeardInsideACompletionDoesNotDeadlock) {
  const std::string a = Put("7", Amr(800)), b = Put("7", Amr(800));
  Short(a);
  Short(b);
  // b's download starts inside a's completion; the handler dequeues it there at once.
  svc->AddVoiceStateChanged([&](const std::string& id, State s) {
    // The test on a tells that b was started by a's completion. The dequeue then re-enters the
    // service from its own callback, which would hang if a lock were held during that call.
    if (id == b && s == State::Downloading && svc->GetVoiceState(a) != State::Downloading) svc->DequeueVoicePlay(b);
  });
  {
    std::lock_guard g(sim.store().mu);
    sim.store().holdMs = 100;
  }
  svc->QueueVoicePlay(a, 7);
  svc->QueueVoicePlay(b, 7);
  ASSERT_TRUE(Frames([&] { return svc->GetVoiceState(b) == State::Undefined && svc->GetVoiceState(a) == State::Ready; }));
}

TEST_F(VoiceServiceTest, TheMemoryCheckForgetsIdleVoicesButKeepsUnsentRecordings) {
  ManualClock clock;
  // Installed before the first voice plays, so that its last use is measured on the same clock
  // that is moved forward below.
  ScopedClock use(clock);
  const std::string a = Put("7", Amr(800));
  svc->QueueVoicePlay(a, 7);
  ASSERT_TRUE(Frames([&] { return svc->GetVoiceState(a) == State::Ready; }));
  // An unsent recording: the uploads are held back by a busy server.
  {
    std::lock_guard g(sim.store().mu);
    sim.store().holdMs = 3000;
  }
  Record(800);
  ASSERT_TRUE(Frames([&] { return svc->voiceCount() == 2u; }));
  Record(800);
  ASSERT_TRUE(Frames([&] { return svc->voiceCount() == 3u; }));
  // The steps add up to 59 s and then 70 s, one on each side of the one-minute limit, without any
  // real waiting.
  clock.AdvanceMs(59000);
  svc->Update();
  EXPECT_EQ(svc->voiceCount(), 3u) << "not yet a minute";
  clock.AdvanceMs(11000);
  svc->Update();
  EXPECT_EQ(svc->voiceCount(), 2u) << "the played voice goes; the recordings waiting to be sent stay";
  EXPECT_EQ(svc->GetVoiceState(a), State::Undefined);
}

TEST_F(VoiceServiceTest, AVoiceThatDoesNotDecodeLeavesTheQueueAsError) {
  // The bad voice has a correct header followed by two bytes, far short of a 32-byte frame, so it
  // downloads well and fails in decoding. The good one behind it must still get its turn.
  const std::string bad = Put("7", "#!AMR\n\x02\x03"), good = Put("7", Amr(800));
  Short(bad);
  Short(good);
  OvyraTest::LogCapture log;
  svc->QueueVoicePlay(bad, 7);
  svc->QueueVoicePlay(good, 7);
  ASSERT_TRUE(Frames([&] { return svc->GetVoiceState(good) == State::Ready && svc->GetVoiceState(bad) == State::Error; }));
}

}  // namespace voice_service_test
