// ci: threaded
// The recorder and codec front end: recordings through the microphone stand-in, encoded and
// decoded on the codec worker, results raised on the main thread in Update.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/Microphone.h"
#include "engine/core/ProcessState.h"
#include "native/voice/AMRCodec.h"
#include "net/voice/Speecher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace speecher_test {

using namespace OvyraExtend;
using namespace OvyraEngine;

std::vector<float> Sine(size_t n, float amplitude, float hz = 440) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = amplitude * std::sin(2 * std::numbers::pi_v<float> * hz * float(i) / 8000.0f);
  return s;
}

class SpeecherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Microphone::Reset();
    s = MakeRef<Speecher>();
    s->AddRecordComplete([this](const std::vector<uint8_t>& data, int count, float seconds) {
      recorded.emplace_back(data.begin(), data.begin() + count);
      lengths.push_back(seconds);
      lastBuffer = &data;
    });
    s->AddDecodeComplete([this](const std::shared_ptr<void>& ident, Ref<AudioClip> clip) {
      decodedIdents.push_back(ident);
      clips.push_back(clip);
    });
  }
  void TearDown() override {
    s->Dispose();
    Microphone::Reset();
  }
  // Runs Update until n recordings (or decodes) have come back.
  bool UpdateUntil(size_t records, size_t decodes = 0) {
    return OvyraTest::WaitUntil([&] {
      s->Update();
      return recorded.size() >= records && clips.size() >= decodes;
    });
  }
  std::vector<uint8_t> Record(const std::vector<float>& samples, int maxSeconds = 10) {
    s->StartVoiceRecording(maxSeconds);
    Microphone::Feed(samples);
    s->EndVoiceRecording(false);
    const size_t before = recorded.size();
    EXPECT_TRUE(UpdateUntil(before + 1));
    return recorded.empty() ? std::vector<uint8_t>{} : recorded.back();
  }

  Ref<Speecher> s;
  std::vector<std::vector<uint8_t>> recorded;
  std::vector<float> lengths;
  const std::vector<uint8_t>* lastBuffer = nullptr;
  std::vector<std::shared_ptr<void>> decodedIdents;
  std::vector<Ref<AudioClip>> clips;
};

TEST_F(SpeecherTest, ASineGoesThroughEncodeAndDecode) {
  const auto amr = Record(Sine(8000, 0.5f));
  ASSERT_FALSE(amr.empty());
  EXPECT_FLOAT_EQ(lengths.back(), 1.0f);
  EXPECT_EQ(std::string(amr.begin(), amr.begin() + 6), "#!AMR\n");
  EXPECT_EQ(amr.size(), 6u + 50u * 32u) << "fifty 20 ms frames at 12.2 kbit/s";

  auto ident = std::make_shared<int>(7);
  s->AsyncDecodeVoice(ident, std::make_shared<std::vector<uint8_t>>(amr), int(amr.size()));
  ASSERT_TRUE(UpdateUntil(1, 1));
  ASSERT_TRUE(clips[0]);
  EXPECT_EQ(decodedIdents[0], ident);
  EXPECT_EQ(clips[0]->name(), "@SpeechVoice");
  EXPECT_EQ(clips[0]->samples(), 8000);
  EXPECT_EQ(clips[0]->frequency(), 8000);
  // The decoded voice is loud again (the recorder raised it to full scale) and still a tone.
  std::vector<float> back(8000);
  ASSERT_TRUE(clips[0]->GetData(back, 0));
  float peak = 0;
  int crossings = 0;
  for (size_t i = 800; i < back.size(); ++i) {
    peak = std::max(peak, std::fabs(back[i]));
    crossings += (back[i - 1] < 0) != (back[i] < 0);
  }
  EXPECT_GT(peak, 0.6f);
  EXPECT_NEAR(crossings, 2 * 440 * 0.9, 40);

  // At once on this thread too.
  Ref<AudioClip> direct = s->DecodeVoice(amr, int(amr.size()));
  EXPECT_EQ(direct->samples(), 8000);
}

TEST_F(SpeecherTest, TheRecordingStopsAtItsLongestAndASecondStartChangesNothing) {
  s->StartVoiceRecording(10);
  s->StartVoiceRecording(1);  // ignored: the running recording keeps its ten seconds
  EXPECT_TRUE(s->IsRecording());
  Microphone::Feed(Sine(79999, 0.9f));
  s->Update();
  EXPECT_TRUE(s->IsRecording()) << "one sample short";
  Microphone::Feed(Sine(1, 0.9f));
  s->Update();
  EXPECT_FALSE(s->IsRecording());
  ASSERT_TRUE(UpdateUntil(1));
  EXPECT_FLOAT_EQ(lengths[0], 10.0f);
  EXPECT_EQ(Microphone::AuthorizationRequests(), 1);
}

// A longest recording of none, or of more than half an hour (its looping capture would hold
// an hour), starts nothing: no capture, no permission request, an error on the log.
TEST_F(SpeecherTest, ALongestRecordingOutOfRangeStartsNothing) {
  OvyraTest::LogCapture log;
  struct Case {
    int maxSeconds;
    const char* error;
  };
  const Case cases[] = {
      {0, "StartVoiceRecording: the longest recording must be at least one second"},
      {-5, "StartVoiceRecording: the longest recording must be at least one second"},
      {1801, "StartVoiceRecording: the longest recording is at most 1800 seconds"},
      {std::numeric_limits<int>::max(), "StartVoiceRecording: the longest recording is at most 1800 seconds"},
  };
  for (const Case& c : cases) {
    log.Clear();
    s->StartVoiceRecording(c.maxSeconds);
    EXPECT_FALSE(s->IsRecording()) << c.maxSeconds;
    EXPECT_FALSE(Microphone::IsRecording(std::nullopt)) << c.maxSeconds;
    EXPECT_TRUE(log.Has(c.error)) << c.maxSeconds;
  }
  EXPECT_EQ(Microphone::AuthorizationRequests(), 0);
}

TEST_F(SpeecherTest, CancelledAndEmptyRecordingsQueueNothing) {
  s->StartVoiceRecording(5);
  Microphone::Feed(Sine(4000, 0.5f));
  s->EndVoiceRecording(true);
  EXPECT_FALSE(s->IsRecording());
  s->StartVoiceRecording(5);
  s->EndVoiceRecording(false);  // nothing captured
  s->EndVoiceRecording(false);  // nothing running
  // Two worker turns pass without anything coming back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * Speecher::kWorkerTurnMs);
  OvyraTest::WaitUntil([&] {
    s->Update();
    return std::chrono::steady_clock::now() > until;
  });
  EXPECT_TRUE(recorded.empty());
}

TEST_F(SpeecherTest, OneSampleIsStillEncoded) {
  const auto amr = Record({0.25f});
  EXPECT_EQ(amr.size(), 6u + 32u);
  EXPECT_FLOAT_EQ(lengths[0], 1.0f / 8000);
}

TEST_F(SpeecherTest, Rooms) {
  EXPECT_EQ(Speecher::EncodeRoom(30), 64u);
  EXPECT_EQ(Speecher::EncodeRoom(1000), 1000u);
  EXPECT_EQ(Speecher::DecodeRoom(20), 3200u);
  // The codec keeps within the room it is given, at the smallest rooms too.
  for (int n : {1, 30, 63, 64, 159, 160, 161, 5000}) {
    std::vector<float> in = Sine(size_t(n), 0.5f);
    std::vector<uint8_t> out(Speecher::EncodeRoom(n) + 16, 0xEE);
    const int written = EncodePCMF32(in.data(), n, out.data(), int(Speecher::EncodeRoom(n)));
    EXPECT_GT(written, 0) << n;
    EXPECT_LE(size_t(written), Speecher::EncodeRoom(n)) << n;
    EXPECT_EQ(out[Speecher::EncodeRoom(n)], 0xEE) << n;
  }
}

TEST_F(SpeecherTest, Gains) {
  struct Case {
    const char* what;
    std::vector<float> in, out;
  } cases[] = {
      {"peak 0.5 doubled", {0.5f, -0.25f, 0.1f}, {1.0f, -0.5f, 0.2f}},
      {"peak 0.9 unchanged", {0.9f, -0.3f}, {0.9f, -0.3f}},
      {"negative peak", {-0.25f, 0.1f}, {-1.0f, 0.4f}},
      {"silence stays silence", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Speecher::IncreaseVolume(c.in.data(), int(c.in.size()));
    for (size_t i = 0; i < c.in.size(); ++i) {
      EXPECT_FALSE(std::isnan(c.in[i]));
      EXPECT_FLOAT_EQ(c.in[i], c.out[i]);
    }
  }
  // An all-zero recording goes through the codec without a fault.
  const auto amr = Record(std::vector<float>(800, 0.0f));
  EXPECT_EQ(amr.size(), 6u + 5u * 32u);
}

TEST_F(SpeecherTest, BufferPools) {
  struct Case {
    const char* what;
    std::vector<size_t> pool;
    size_t ask;
    size_t got;
    std::vector<size_t> left;
  } cases[] = {
      {"the oldest that fits", {50, 200, 300}, 100, 200, {50, 300}},
      {"too small: dropped and made anew", {50}, 100, 100, {}},
      {"only the oldest goes on a miss", {50, 60}, 100, 100, {60}},
      {"exact fit", {100}, 100, 100, {}},
      {"empty pool", {}, 10, 10, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Speecher> p = MakeRef<Speecher>();
    for (size_t n : c.pool) p->FreeFloatBuffer(std::make_shared<std::vector<float>>(n));
    auto b = p->AllocFloatBuffer(c.ask);
    EXPECT_EQ(b->size(), c.got);
    EXPECT_EQ(p->FloatPoolSizes(), c.left);
    p->FreeFloatBuffer(b);
    EXPECT_EQ(p->FloatPoolSizes().back(), c.got) << "freed as the newest";
    p->Dispose();
  }
}

TEST_F(SpeecherTest, DecodesHoldExactlyWhatTheDecoderGave) {
  const auto amr = Record(Sine(480, 0.5f));  // three frames
  ASSERT_EQ(amr.size(), 6u + 3u * 32u);
  // The first 20 bytes hold no whole frame after the header: the decode fails and is heard.
  s->AsyncDecodeVoice(nullptr, std::make_shared<std::vector<uint8_t>>(amr), 20);
  s->AsyncDecodeVoice(nullptr, std::make_shared<std::vector<uint8_t>>(amr), 6 + 2 * 32);
  s->AsyncDecodeVoice(nullptr, std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3}), 3);
  OvyraTest::LogCapture log;
  ASSERT_TRUE(UpdateUntil(1, 3));
  EXPECT_FALSE(clips[0]);
  ASSERT_TRUE(clips[1]);
  EXPECT_EQ(clips[1]->samples(), 320);
  EXPECT_FALSE(clips[2]);
  EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(SpeecherTest, AVoiceLongerThanAnyRecordingIsRefused) {
  // A minute and one frame of empty frames: one byte each, 160 samples each.
  std::vector<uint8_t> amr(OvyraNative::Amr::kMagic, OvyraNative::Amr::kMagic + 6);
  const int frames = Speecher::kLongestRecordSec * 8000 / 160 + 1;
  amr.insert(amr.end(), size_t(frames), uint8_t(15 << 3));
  OvyraTest::LogCapture log;
  s->AsyncDecodeVoice(nullptr, std::make_shared<std::vector<uint8_t>>(amr), int(amr.size()));
  ASSERT_TRUE(UpdateUntil(0, 1));
  EXPECT_FALSE(clips[0]);
  EXPECT_THROW(s->DecodeVoice(amr, int(amr.size())), ArgumentException);
  amr.pop_back();
  EXPECT_EQ(s->DecodeVoice(amr, int(amr.size()))->samples(), Speecher::kLongestRecordSec * 8000);
}

TEST_F(SpeecherTest, AHandlerThatKeepsTheBufferFindsItReused) {
  Record(Sine(1600, 0.5f));
  const std::vector<uint8_t>* kept = lastBuffer;
  const std::vector<uint8_t> first = recorded[0];
  Record(Sine(1600, 0.5f, 1000));
  EXPECT_EQ(lastBuffer, kept) << "the same pooled buffer";
  EXPECT_NE(std::vector<uint8_t>(kept->begin(), kept->begin() + std::ptrdiff_t(first.size())), first);
}

}  // namespace speecher_test
