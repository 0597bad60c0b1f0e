/*
 * Records voice and encodes it to AMR, and decodes AMR into clips, carrying each job as a
 * SegmentTask through two hand-over lists. Queue appends a task, the worker swaps the list out,
 * runs each threadProc and passes the batch on, and Update runs each completeProc on the main
 * thread. An error on the worker travels along as text, so the completion still runs and returns
 * the pooled buffers. Update has to be called regularly, since it both delivers results and ends a
 * recording that reaches its limit. DecodeVoice skips the lists and decodes on the caller's
 * thread.
 */
#include "net/voice/Speecher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/Microphone.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "native/voice/AMRCodec.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// Started in the constructor's body, when every member the worker touches has been initialized.
Speecher::Speecher() { _TaskThread = std::thread([this] { EDCodeThreadProc(); }); }

Speecher::~Speecher() { Dispose(); }

// Blocks until the worker has finished its current batch and its sleep. Tasks still waiting in the
// append list are not run. A second call does nothing, because a joined thread is no longer
// joinable; the id test keeps the worker from joining itself.
void Speecher::Dispose() {
  _Disposed.store(true);
  if (_TaskThread.joinable() && _TaskThread.get_id() != std::this_thread::get_id()) _TaskThread.join();
}

void Speecher::AddRecordComplete(VoiceRecordComplete h) {
  std::lock_guard g(_HandlerLock);
  // The list is copied, extended and swapped in, so a completion that is walking the old list is
  // undisturbed. A handler added from within a handler is heard from the next event on.
  auto next = std::make_shared<std::vector<VoiceRecordComplete>>(RecordComplete ? *RecordComplete
                                                                                : std::vector<VoiceRecordComplete>{});
  next->push_back(std::move(h));
  RecordComplete = std::move(next);
}

void Speecher::AddDecodeComplete(VoiceDecodeComplete h) {
  std::lock_guard g(_HandlerLock);
  auto next = std::make_shared<std::vector<VoiceDecodeComplete>>(DecodeComplete ? *DecodeComplete
                                                                                : std::vector<VoiceDecodeComplete>{});
  next->push_back(std::move(h));
  DecodeComplete = std::move(next);
}

// ---- recording

void Speecher::StartVoiceRecording(int maxSeconds) {
  if (IsRecording()) return;
  if (maxSeconds <= 0) {
    Debug::LogError("StartVoiceRecording: the longest recording must be at least one second");
    return;
  }
  // The microphone's loop holds twice the longest recording: half an hour keeps it to an hour.
  if (maxSeconds > 1800) {
    Debug::LogError("StartVoiceRecording: the longest recording is at most 1800 seconds");
    return;
  }
  Microphone::RequestUserAuthorization();
  _MaxRecordSec = maxSeconds;
  // With maxSeconds 10 at 8000 Hz the loop holds 160000 samples, and Update ends the recording
  // after 80000. The spare half gives a late Update another 10 seconds before the position wraps
  // to the start.
  _MicrophoneClip = Microphone::Start(_MicrophoneDevName, true, 2 * maxSeconds, _VoiceSampleRate);
  _StartRecordPosition = Microphone::GetPosition(_MicrophoneDevName);
}

void Speecher::EndVoiceRecording(bool cancel) {
  // Taking the clip out of the member makes IsRecording false at once, while the local reference
  // keeps it alive until its samples are read.
  Ref<AudioClip> clip = std::move(_MicrophoneClip);
  _MicrophoneClip = nullptr;
  if (!clip) return;
  // Read while the microphone still runs; it serves as the number of samples to take from the
  // start of the clip.
  const int n = Microphone::GetPosition(_MicrophoneDevName);
  Microphone::End(_MicrophoneDevName);
  // A cancelled recording still had to stop the microphone, so this test comes after End.
  if (n < 1 || cancel) return;
  // A pooled buffer may be longer than n, so the true count travels in param2 and size() must not
  // be used for it.
  FloatBuffer samples = AllocFloatBuffer(size_t(n));
  if (!clip->GetData(std::span<float>(samples->data(), size_t(n)), 0)) {
    FreeFloatBuffer(std::move(samples));
    return;
  }
  SegmentTask t;
  t.floats = std::move(samples);
  t.param2 = n;
  t.threadProc = &Speecher::ProcessRecordedVoice;
  t.completeProc = &Speecher::CompleteRecordedVoice;
  Queue(std::move(t));
}

void Speecher::IncreaseVolume(float* samples, int n) {
  float peak = 0;
  for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(samples[i]));
  // Silence has no finite gain: it is encoded as it is.
  if (!(peak > 0)) return;
  const float gain = 1.0f / peak;
  if (gain <= kMinGain) return;
  for (int i = 0; i < n; ++i) samples[i] *= gain;
}

void Speecher::ProcessRecordedVoice(SegmentTask& t) {
  const int n = t.param2;
  IncreaseVolume(t.floats->data(), n);
  // One byte of room per sample is ample: a second is 8000 samples, while its 50 narrowband AMR
  // frames take at most 32 bytes each.
  const size_t room = EncodeRoom(n);
  t.bytes = AllocByteBuffer(room);
  t.param4 = EncodePCMF32(t.floats->data(), n, t.bytes->data(), static_cast<int>(room));
  // The worker loop catches this and stores its text; both buffers stay in the task for
  // CompleteRecordedVoice to return.
  if (t.param4 <= 0) throw InvalidOperationException("the recording does not encode");
}

// Unlike a failed decode, a failed encode raises no event; the buffers are returned either way.
// The length in seconds comes from the sample count, so 16000 samples at 8000 Hz report 2.0.
void Speecher::CompleteRecordedVoice(SegmentTask& t) {
  std::shared_ptr<const std::vector<VoiceRecordComplete>> handlers;
  {
    std::lock_guard g(_HandlerLock);
    handlers = RecordComplete;
  }
  try {
    if (!t.exception && handlers)
      for (const auto& h : *handlers) h(*t.bytes, t.param4, float(t.param2) / float(_VoiceSampleRate));
  } catch (const std::exception& e) {
    Debug::LogError("RecordComplete: " + ExceptionText(e));
  }
  // Returned only after the last handler has run, because the handlers read the pooled bytes
  // directly. A handler that throws ends the loop but not this clean-up.
  FreeFloatBuffer(std::move(t.floats));
  if (t.bytes) FreeByteBuffer(std::move(t.bytes));
}

// ---- decoding

namespace {
// The samples a voice decodes to, from its frame headers alone; -1 for no AMR data.
int64_t DecodedSamples(const uint8_t* data, int len) {
  namespace Amr = OvyraNative::Amr;
  if (len < Amr::kMagicLen || std::memcmp(data, Amr::kMagic, Amr::kMagicLen) != 0) return -1;
  int64_t samples = 0;
  // Walks from header to header without decoding: 50 whole frames of 160 samples give 8000.
  for (int at = Amr::kMagicLen; at < len;) {
    const int size = Amr::FrameBytes(data[at]);
    // An unknown or cut-off frame ends the count, and the frames before it still stand. A size of
    // 0 would also keep the loop from advancing.
    if (size == 0 || at + size > len) break;
    samples += Amr::kSamplesPerFrame;
    at += size;
  }
  return samples;
}
}  // namespace

// Only queues the work; bad input is found later on the worker and answered through DecodeComplete
// without a clip. The task shares ownership of the bytes, which must not change until then.
void Speecher::AsyncDecodeVoice(std::shared_ptr<void> ident, std::shared_ptr<const std::vector<uint8_t>> voiceData,
                                int voiceDataLen) {
  SegmentTask t;
  t.voice = std::move(voiceData);
  t.param2 = voiceDataLen;
  t.param3 = std::move(ident);
  t.threadProc = &Speecher::ProcessDecodeVoice;
  t.completeProc = &Speecher::CompleteDecodeVoice;
  Queue(std::move(t));
}

void Speecher::ProcessDecodeVoice(SegmentTask& t) {
  const int n = t.param2;
  if (!t.voice || n <= 0 || size_t(n) > t.voice->size()) throw ArgumentException("no voice data to decode");
  // The room comes from outside data: it is held to the longest voice anyone can record.
  const int64_t samples = DecodedSamples(t.voice->data(), n);
  if (samples <= 0) throw ArgumentException("the voice is no AMR data");
  if (samples > MaxDecodeSamples()) throw ArgumentException("the voice is longer than any recording");
  // DecodeRoom allows 160 samples for each byte, far more than frames of many bytes need, so the
  // cap saves memory: at 8000 Hz it is 480000 samples, reached from 3000 bytes on. The header
  // count was already held to the same limit.
  const size_t room = std::min(DecodeRoom(n), size_t(MaxDecodeSamples()));
  // Stored in the task before decoding, so the buffer finds its way back to the pool even if the
  // codec throws.
  t.floats = AllocFloatBuffer(room);
  t.param5 = DecodePCMF32(t.voice->data(), n, t.floats->data(), static_cast<int>(room));
}

void Speecher::CompleteDecodeVoice(SegmentTask& t) {
  Ref<AudioClip> clip;
  try {
    if (!t.exception && t.param5 > 0) {
      clip = AudioClip::Create(VoiceAudioClipName, t.param5, 1, _VoiceSampleRate, false);
      clip->SetData(std::span<const float>(t.floats->data(), size_t(t.param5)), 0);
    } else {
      Debug::LogError("DecodeVoice failed: " + t.exception.value_or("no samples"));
    }
  } catch (const std::exception& e) {
    Debug::LogError("DecodeVoice failed: " + ExceptionText(e));
    // SetData may have thrown after the clip was made; handlers must not receive one that was
    // never filled.
    clip = nullptr;
  }
  if (t.floats) FreeFloatBuffer(std::move(t.floats));
  std::shared_ptr<const std::vector<VoiceDecodeComplete>> handlers;
  {
    std::lock_guard g(_HandlerLock);
    handlers = DecodeComplete;
  }
  // A failed decode is heard too, without a clip, so that the play queue does not wait on it.
  if (handlers)
    for (const auto& h : *handlers) h(t.param3, clip);
}

Ref<AudioClip> Speecher::DecodeVoice(const std::vector<uint8_t>& voiceData, int voiceDataLen) {
  SegmentTask t;
  // ProcessDecodeVoice expects bytes with shared ownership, which a plain reference cannot give.
  auto copy = std::make_shared<std::vector<uint8_t>>(voiceData);
  t.voice = copy;
  t.param2 = voiceDataLen;
  // Returns the sample buffer on every way out, including the throws below. It is declared after
  // the task, so it is destroyed first and still finds the buffer there.
  struct Back {
    Speecher* s;
    SegmentTask& t;
    ~Back() {
      if (t.floats) s->FreeFloatBuffer(std::move(t.floats));
    }
  } back{this, t};
  ProcessDecodeVoice(t);
  if (t.param5 <= 0) throw ArgumentException("the voice gives no samples");
  Ref<AudioClip> clip = AudioClip::Create(VoiceAudioClipName, t.param5, 1, _VoiceSampleRate, false);
  clip->SetData(std::span<const float>(t.floats->data(), size_t(t.param5)), 0);
  return clip;
}

// ---- the worker and the hand-over

void Speecher::Queue(SegmentTask t) {
  // Nothing wakes the worker: a new task waits until its sleep of kWorkerTurnMs ends and any
  // running batch is done.
  std::lock_guard g(_ThreadTaskListLock);
  _ThreadTaskAppendList.push_back(std::move(t));
}

void Speecher::EDCodeThreadProc() {
  while (!_Disposed.load()) {
    {
      // The run list is empty here, so the swap leaves an empty append list. The lock covers only
      // the swap, and Queue never waits for the codec.
      std::lock_guard g(_ThreadTaskListLock);
      std::swap(_ThreadTaskAppendList, _ThreadTaskRunList);
    }
    for (auto& t : _ThreadTaskRunList) {
      try {
        (this->*t.threadProc)(t);
      } catch (const std::exception& e) {
        t.exception = ExceptionText(e);
      }
    }
    if (!_ThreadTaskRunList.empty()) {
      std::lock_guard g(_CompleteTaskListLock);
      // The batch moves on as a whole and in order, so a short task's result waits for the longer
      // ones beside it.
      for (auto& t : _ThreadTaskRunList) _CompleteTaskAppendList.push_back(std::move(t));
    }
    // The moved-from tasks have to go, or the next swap would put them back into the append list.
    _ThreadTaskRunList.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerTurnMs));
  }
}

void Speecher::Update() {
  if (IsRecording() && Microphone::GetPosition(_MicrophoneDevName) - _StartRecordPosition >=
                           _VoiceSampleRate * _MaxRecordSec)
    EndVoiceRecording(false);
  if (_CompleteTaskRunList.empty()) {
    std::lock_guard g(_CompleteTaskListLock);
    std::swap(_CompleteTaskRunList, _CompleteTaskAppendList);
  }
  // Taken out first: a completion's handler may queue or even complete more work.
  std::vector<SegmentTask> batch = std::move(_CompleteTaskRunList);
  _CompleteTaskRunList.clear();
  for (auto& t : batch) {
    // Caught per task, so one failing completion does not cost the rest of the batch their
    // results.
    try {
      (this->*t.completeProc)(t);
    } catch (const std::exception& e) {
      Debug::LogError("voice completion: " + ExceptionText(e));
    }
  }
}

// ---- pools

namespace {
// First fit from the oldest buffer; the caller holds _BufferListLock. With sizes 100 and 500, a
// request for 400 gets the 500, while one for 600 drops the 100 and returns null. A reused buffer
// keeps its old contents.
template <class B>
B Take(std::list<B>& pool, size_t n) {
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if ((*it)->size() >= n) {
      B b = std::move(*it);
      pool.erase(it);
      return b;
    }
  }
  // A pool of buffers too small shrinks by one per miss.
  if (!pool.empty()) pool.pop_front();
  return nullptr;
}
}  // namespace

Speecher::FloatBuffer Speecher::AllocFloatBuffer(size_t n) {
  {
    std::lock_guard g(_BufferListLock);
    if (FloatBuffer b = Take(_FloatBufferList, n)) return b;
  }
  // Allocated after the lock is released, so the other thread's pool calls do not wait for it.
  return std::make_shared<std::vector<float>>(n);
}

Speecher::ByteBuffer Speecher::AllocByteBuffer(size_t n) {
  {
    std::lock_guard g(_BufferListLock);
    if (ByteBuffer b = Take(_ByteBufferList, n)) return b;
  }
  return std::make_shared<std::vector<uint8_t>>(n);
}

// The caller gives the buffer up here: the next Alloc on either thread may hand it out again.
void Speecher::FreeFloatBuffer(FloatBuffer b) {
  if (!b) return;
  std::lock_guard g(_BufferListLock);
  _FloatBufferList.push_back(std::move(b));
}

void Speecher::FreeByteBuffer(ByteBuffer b) {
  if (!b) return;
  std::lock_guard g(_BufferListLock);
  _ByteBufferList.push_back(std::move(b));
}

std::vector<size_t> Speecher::FloatPoolSizes() {
  std::lock_guard g(_BufferListLock);
  std::vector<size_t> out;
  for (auto& b : _FloatBufferList) out.push_back(b->size());
  return out;
}

}  // namespace OvyraExtend
