#pragma once
// The chat's voice-message service: records through the recorder, gives each accepted
// recording a voice id, uploads it to the voice server, downloads other players' voices,
// plays queued voices one after another through one audio source, reports each voice's
// state, and sends each new recording to the speech-recognition service.
//
// Everything runs on the main thread except the web completions, which only hand their
// results over (syncMTCall); Update runs them first thing each frame.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Routine.h"
#include "engine/core/Object.h"
#include "engine/web/WebRequest.h"
#include "net/voice/Speecher.h"

namespace OvyraExtend {

class WWWSpeechManager final : public OvyraEngine::Object {
 public:
  enum class VoiceState : int { Undefined = 0, Error = 1, Ready = 2, Waiting = 3, Uploading = 4, Downloading = 5, Decoding = 6, Playing = 7 };
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  struct ManagedVoice {
    std::string voiceId;
    Bytes data;
    VoiceState state = VoiceState::Undefined;
    int64_t playTime = 0;
    std::string serverId;
    int uploadAttempts = 0;
  };
  using VoicePtr = std::shared_ptr<ManagedVoice>;

  struct SyncMainThreadCall {
    std::function<void(SyncMainThreadCall&)> proc;
    bool param1 = false;       // cancelled
    std::string param2;        // the error, empty on success
    std::vector<uint8_t> param3;  // the reply bytes
  };

  using VoiceRecordBeginEventHandler = std::function<void()>;
  using VoiceRecordEndEventHandler = std::function<bool(const std::string& voiceId, float seconds)>;
  using VoiceStateChangedEventHandler = std::function<void(const std::string& voiceId, VoiceState state)>;
  using VoiceVoiceRecognitonHandler = std::function<void(const std::string& text, const std::string& voiceId)>;

  // Every upload, download, token and recognition request gives up after this long.
  static constexpr int kRequestTimeoutSeconds = 30;
  static constexpr int64_t kMemCheckIntervalMs = 10000;
  static constexpr int64_t kIdleVoiceMs = 60000;

  // Start the recognition's staged requests on the bootstrap object: the token and then the
  // recognition (getStrAccessToken), or the recognition with the token held
  // (getStrFromVoiceRecogniton). The composition root installs them; without them no
  // recognition runs.
  static inline std::function<void(const std::string& voiceId, Bytes voiceData)> postGetVoiceRecognitonToken;
  static inline std::function<void(const std::string& token, const std::string& voiceId, Bytes voiceData)>
      postGetVoiceRecogniton;

  WWWSpeechManager();
  ~WWWSpeechManager() override;

  OvyraEngine::AudioSource* AudioSource() const { return _AudioSource.Get(); }
  void SetAudioSource(OvyraEngine::AudioSource* s) { _AudioSource = OvyraEngine::Ref<OvyraEngine::AudioSource>(s); }
  Speecher* GetSpeecher() const { return _Speecher.Get(); }

  std::string ServerID = "999";
  std::string VoiceUploadURL;
  std::string VoiceDownloadURL;
  std::string VoiceRecognitionAPIId;
  std::string VoiceRecognitionAPIKey;
  std::string VoiceRecognitionAPISecretKey;
  // The token and recognition origins; from the build settings unless set.
  std::string VoiceTokenURL;
  std::string VoiceRecognitionURL;

  bool LaunchRecord(int maxSeconds);
  void StopRecord(bool cancel);
  void QueueVoicePlay(const std::string& voiceId, int serverId);
  // The same with the server id as the scripts hold it; it must be a decimal number.
  void QueueVoicePlay(const std::string& voiceId, const std::string& serverId);
  void DequeueVoicePlay(const std::string& voiceId);
  VoiceState GetVoiceState(const std::string& voiceId) const;
  void setVoiceState(const std::string& voiceId, VoiceState state);
  void OnSpeechRecognitonEnd(const std::string& content, const std::string& voiceId);
  void Update();
  int updateCount() const { return updates_; }
  OvyraEngine::Routine getStrAccessToken(std::string voiceId, Bytes voiceData);
  OvyraEngine::Routine getStrFromVoiceRecogniton(std::string token, std::string voiceId, Bytes voiceData);
  void Dispose();

  void AddVoiceRecordBegin(VoiceRecordBeginEventHandler h) { VoiceRecordBegin.push_back(std::move(h)); }
  void AddVoiceRecordEnd(VoiceRecordEndEventHandler h) { VoiceRecordEnd.push_back(std::move(h)); }
  void AddVoiceStateChanged(VoiceStateChangedEventHandler h) { VoiceStateChanged.push_back(std::move(h)); }
  void AddVoiceVoiceRecogniton(VoiceVoiceRecognitonHandler h) { VoiceVoiceRecogniton.push_back(std::move(h)); }
  void ClearHandlers();

  // Appends a call for the main thread; safe from any thread, also from inside a call.
  void syncMTCall(SyncMainThreadCall call);
  void execMTCall();

  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower-case hexadecimal.
  static std::string NewVoiceId();
  static bool IsVoiceId(const std::string& id);
  // The upload form's body for this boundary, server id, voice id and data.
  static std::string UploadBody(const std::string& boundary, const std::string& serverId, const std::string& voiceId,
                                const std::vector<uint8_t>& data);
  // The download address of a voice; empty when the ids are refused.
  std::string DownloadUrl(const std::string& serverId, const std::string& voiceId) const;
  // The recognised text of a reply, or nullopt when the reply raises nothing.
  static std::optional<std::string> RecognitionText(long status, const std::string& reply, bool* tokenRejected);
  // The token of a token reply; empty when there is none.
  static std::string TokenOf(const std::string& reply);
  const std::string& accessToken() const { return _VoiceRecognitonAccess_token; }
  size_t voiceCount() const { return _VoiceTable.size(); }
  size_t uploadCount() const { return _UploadList.size(); }

 private:
  // One request at a time; a cancel hears its completion at once, as cancelled.
  struct WebClient {
    OvyraEngine::Ref<OvyraEngine::WebRequest> req;
    uint64_t generation = 0;
    bool IsBusy() const { return req && req->isBusy(); }
  };

  void OnVoiceRecordComplete(const std::vector<uint8_t>& data, int count, float seconds);
  void OnVoiceDecodeComplete(const std::shared_ptr<void>& ident, OvyraEngine::Ref<OvyraEngine::AudioClip> clip);
  void startSpeechRecogniton(const std::string& voiceId, const Bytes& data);
  void uploadNextVoiceData();
  void OnVoiceUploadCompleteSync(bool cancelled, const std::string& error);
  void downloadVoiceData(const VoicePtr& voice);
  void OnVoiceDownloadCompleteSync(bool cancelled, const std::string& error, std::vector<uint8_t> bytes);
  void startNextDownload(const VoicePtr& after);
  void removeFromPlayList(const VoicePtr& voice);
  void stopCurrentPlaying();
  void checkPlayList();
  void checkMemory();
  void Send(WebClient& client, OvyraEngine::Ref<OvyraEngine::WebRequest> req,
            std::function<void(bool, const std::string&, std::vector<uint8_t>)> done);
  void Cancel(WebClient& client, std::function<void(bool, const std::string&, std::vector<uint8_t>)> done);
  VoicePtr Entry(const std::string& voiceId) const;
  static int64_t Now();

  OvyraEngine::Ref<Speecher> _Speecher;
  OvyraEngine::Ref<OvyraEngine::AudioSource> _AudioSource;
  std::map<std::string, VoicePtr> _VoiceTable;
  std::list<VoicePtr> _PlayList;
  std::list<VoicePtr> _UploadList;
  WebClient _Downloader, _Uploader;
  VoicePtr _DownloadingVoiceNode;
  OvyraEngine::Ref<OvyraEngine::AudioClip> _AudioClip;
  int64_t _NextCheckMemTick = 0;
  std::string _VoiceRecognitonAccess_token;
  std::vector<VoiceRecordBeginEventHandler> VoiceRecordBegin;
  std::vector<VoiceRecordEndEventHandler> VoiceRecordEnd;
  std::vector<VoiceStateChangedEventHandler> VoiceStateChanged;
  std::vector<VoiceVoiceRecognitonHandler> VoiceVoiceRecogniton;
  std::mutex _SyncMTCallLock;
  std::vector<SyncMainThreadCall> _SyncMTCallList;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int updates_ = 0;
};

}  // namespace OvyraExtend
