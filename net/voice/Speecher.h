#pragma once
// The voice recorder and codec front end: one recording at a time from the microphone as
// 8000 Hz single-channel float samples, encoded to AMR on a codec worker of its own, and AMR
// decoded back to clips for playback. Results come back on the main thread, in Update.
//
// Threads: the main thread runs every public operation, Update, the completions and the
// events; the worker runs the volume step and the codec. No lock is held while a task step,
// a codec call or an event runs, and no two locks are ever held together.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/Assets.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class Speecher final : public OvyraEngine::Object {
 public:
  static constexpr const char* VoiceAudioClipName = "@SpeechVoice";
  // A gain below this leaves the recording as it is.
  static constexpr float kMinGain = 1.2f;
  static constexpr int kWorkerTurnMs = 64;

  using FloatBuffer = std::shared_ptr<std::vector<float>>;
  using ByteBuffer = std::shared_ptr<std::vector<uint8_t>>;
  // The voice bytes (a pooled buffer: copy what you keep), the byte count, seconds.
  using VoiceRecordComplete = std::function<void(const std::vector<uint8_t>& data, int count, float seconds)>;
  // The caller's identity handed through, and the clip; a failed decode brings no clip.
  using VoiceDecodeComplete = std::function<void(const std::shared_ptr<void>& ident, OvyraEngine::Ref<OvyraEngine::AudioClip>)>;

  struct SegmentTask;
  using SegmentTaskProc = void (Speecher::*)(SegmentTask&);
  struct SegmentTask {
    FloatBuffer floats;                       // samples recorded, or decoded
    std::shared_ptr<const std::vector<uint8_t>> voice;  // the caller's AMR bytes (decode)
    ByteBuffer bytes;                         // the AMR result (encode)
    int param2 = 0;                           // sample count (encode) or AMR byte count (decode)
    int param4 = 0;                           // AMR bytes written (encode)
    int param5 = 0;                           // samples decoded (decode)
    std::shared_ptr<void> param3;             // the caller's identity (decode)
    std::optional<std::string> exception;
    SegmentTaskProc threadProc = nullptr;
    SegmentTaskProc completeProc = nullptr;
  };

  Speecher();
  ~Speecher() override;

  bool IsRecording() const { return static_cast<bool>(_MicrophoneClip); }
  const std::optional<std::string>& DeviceName() const { return _MicrophoneDevName; }
  void SetDeviceName(std::optional<std::string> n) { _MicrophoneDevName = std::move(n); }
  int SampleRate() const { return _VoiceSampleRate; }
  void SetSampleRate(int r) { _VoiceSampleRate = r; }

  void StartVoiceRecording(int maxSeconds);
  void EndVoiceRecording(bool cancel);
  void Update();
  // The decode of the first voiceDataLen bytes arrives through DecodeComplete with `ident`.
  // Inputs beyond the longest recording are refused: DecodeComplete hears no clip.
  void AsyncDecodeVoice(std::shared_ptr<void> ident, std::shared_ptr<const std::vector<uint8_t>> voiceData,
                        int voiceDataLen);
  // At once on the calling thread; throws when the voice does not decode.
  OvyraEngine::Ref<OvyraEngine::AudioClip> DecodeVoice(const std::vector<uint8_t>& voiceData, int voiceDataLen);
  void Dispose();

  void AddRecordComplete(VoiceRecordComplete h);
  void AddDecodeComplete(VoiceDecodeComplete h);

  // The longest voice any decode may produce, in samples: a minute, longer than any
  // recording the chat makes.
  int MaxDecodeSamples() const { return kLongestRecordSec * _VoiceSampleRate.load(); }
  static constexpr int kLongestRecordSec = 60;

  // The pools, oldest first (visible for the pool's own checks).
  FloatBuffer AllocFloatBuffer(size_t n);
  ByteBuffer AllocByteBuffer(size_t n);
  void FreeFloatBuffer(FloatBuffer b);
  void FreeByteBuffer(ByteBuffer b);
  std::vector<size_t> FloatPoolSizes();
  // Raises quiet recordings to full scale; silence stays silence.
  static void IncreaseVolume(float* samples, int n);
  // The decode room of n AMR bytes, in samples.
  static size_t DecodeRoom(int n) { return size_t(std::max(n, 0)) * 160; }
  static size_t EncodeRoom(int n) { return size_t(std::max(n, 64)); }

 private:
  void ProcessRecordedVoice(SegmentTask& t);
  void CompleteRecordedVoice(SegmentTask& t);
  void ProcessDecodeVoice(SegmentTask& t);
  void CompleteDecodeVoice(SegmentTask& t);
  void EDCodeThreadProc();
  void Queue(SegmentTask t);

  std::optional<std::string> _MicrophoneDevName;
  std::atomic<int> _VoiceSampleRate{8000};  // read by the worker too
  OvyraEngine::Ref<OvyraEngine::AudioClip> _MicrophoneClip;
  int _MaxRecordSec = 0;
  int _StartRecordPosition = 0;

  std::mutex _HandlerLock;  // the handler lists are replaced whole under it, never raised under it
  std::shared_ptr<const std::vector<VoiceRecordComplete>> RecordComplete;
  std::shared_ptr<const std::vector<VoiceDecodeComplete>> DecodeComplete;

  std::atomic<bool> _Disposed{false};
  std::mutex _BufferListLock;
  std::list<FloatBuffer> _FloatBufferList;
  std::list<ByteBuffer> _ByteBufferList;
  std::mutex _ThreadTaskListLock;
  std::vector<SegmentTask> _ThreadTaskAppendList;
  std::vector<SegmentTask> _ThreadTaskRunList;
  std::mutex _CompleteTaskListLock;
  std::vector<SegmentTask> _CompleteTaskAppendList;
  std::vector<SegmentTask> _CompleteTaskRunList;
  std::thread _TaskThread;
};

}  // namespace OvyraExtend
