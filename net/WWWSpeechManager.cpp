/*
 * Records voice messages, hands them to speech recognition and upload, and downloads, decodes and
 * plays queued voices in turn. Each voice is one shared record, held by the voice table and by the
 * upload and play lists, and its state decides what may happen to it next. Transfer results are
 * queued under a lock and acted on by Update, which must be called regularly for uploads,
 * downloads and playback to move on. Recognition runs beside this as coroutines that share a
 * cached access token. After Dispose, late results are dropped.
 */
#include "net/WWWSpeechManager.h"

#include <uuid/uuid.h>

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "framework/SystemDefine.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr uint64_t kMaxVoiceBytes = 1u << 20;   // a minute of voice is about 100 KB
// 65536 bytes; the upload's reply is held to it as well.
constexpr uint64_t kMaxReplyBytes = 64u << 10;  // token and recognition replies are small

// Whenever this is true ErrorOf gives a non-empty text, so the completion handlers can take an
// empty error as success.
bool Failed(const WebRequest& r) { return !r.error().empty() || r.isNetworkError() || r.isHttpError(); }
std::string ErrorOf(const WebRequest& r) {
  if (!r.error().empty()) return r.error();
  return Format("HTTP {0}", r.responseCode());
}
// Checks the form, not the range: "0042" and "9999999999" pass, while "-1", an empty id and eleven
// digits do not.
bool IsDecimalId(const std::string& s) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
// Local time as 0.1 microsecond ticks since the start of the year 1.
int64_t LocalTicks() {
  const int64_t unixMs = Clock::Get().UnixMs();
  std::time_t secs = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  constexpr int64_t kTicksTo1970 = 621355968000000000LL;
  // A millisecond is 10000 ticks. One hour east of UTC gives tm_gmtoff 3600, so 3600000 ms, or
  // 36000000000 ticks, are added.
  return kTicksTo1970 + (unixMs + int64_t(local.tm_gmtoff) * 1000) * 10000;
}
}  // namespace

WWWSpeechManager::WWWSpeechManager() : _Speecher(MakeRef<Speecher>()) {
  // The callbacks capture a bare this, so they also carry a weak reference to alive_. Once Dispose
  // has reset it, lock() gives null and they return without touching the manager.
  std::weak_ptr<bool> alive = alive_;
  _Speecher->AddRecordComplete([this, alive](const std::vector<uint8_t>& data, int count, float seconds) {
    if (alive.lock()) OnVoiceRecordComplete(data, count, seconds);
  });
  _Speecher->AddDecodeComplete([this, alive](const std::shared_ptr<void>& ident, Ref<AudioClip> clip) {
    if (alive.lock()) OnVoiceDecodeComplete(ident, std::move(clip));
  });
}

WWWSpeechManager::~WWWSpeechManager() { Dispose(); }

void WWWSpeechManager::Dispose() {
  // Reset before anything is stopped, so that a callback set off by the disposal or by Abort
  // already finds the manager gone.
  alive_.reset();
  if (_Speecher) _Speecher->Dispose();
  for (WebClient* c : {&_Downloader, &_Uploader}) {
    // Raising the generation makes completions that are already queued for this client stale too.
    ++c->generation;
    if (c->req) c->req->Abort();
  }
}

// Events are raised from a copy of the list, so a clear made inside a handler takes effect from
// the next event.
void WWWSpeechManager::ClearHandlers() {
  VoiceRecordBegin.clear();
  VoiceRecordEnd.clear();
  VoiceStateChanged.clear();
  VoiceVoiceRecogniton.clear();
}

// Monotonic, so a change of the wall clock neither ages voices nor delays the memory check. Use it
// for playTime and _NextCheckMemTick, and do not mix it with LocalTicks.
int64_t WWWSpeechManager::Now() { return Clock::Get().MonotonicMs(); }

std::string WWWSpeechManager::NewVoiceId() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters of text and the closing zero.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

// Accepts the 8-4-4-4-12 hex form with dashes at offsets 8, 13, 18 and 23. Upper case passes too,
// and the version digits are not looked at.
bool WWWSpeechManager::IsVoiceId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

WWWSpeechManager::VoicePtr WWWSpeechManager::Entry(const std::string& voiceId) const {
  auto it = _VoiceTable.find(voiceId);
  return it == _VoiceTable.end() ? nullptr : it->second;
}

// An id that is not in the table reads as Undefined, the same as a known voice in that state.
// Looking it up does not create an entry.
WWWSpeechManager::VoiceState WWWSpeechManager::GetVoiceState(const std::string& voiceId) const {
  VoicePtr v = Entry(voiceId);
  return v ? v->state : VoiceState::Undefined;
}

// Works through the table, so a voice already dropped from it keeps its state and raises nothing.
// Setting the same state again is silent as well. The new state is stored before the handlers run,
// so GetVoiceState inside a handler agrees with its argument, and the local pointer keeps the
// voice alive meanwhile.
void WWWSpeechManager::setVoiceState(const std::string& voiceId, VoiceState state) {
  VoicePtr v = Entry(voiceId);
  if (!v || v->state == state) return;
  v->state = state;
  auto handlers = VoiceStateChanged;  // a handler may add more
  for (auto& h : handlers) h(voiceId, state);
}

// Empty content tells the handlers that recognition gave no text.
void WWWSpeechManager::OnSpeechRecognitonEnd(const std::string& content, const std::string& voiceId) {
  auto handlers = VoiceVoiceRecogniton;
  for (auto& h : handlers) h(content, voiceId);
}

// ---- the frame

void WWWSpeechManager::Update() {
  ++updates_;
  // Runs first so that a finished upload has cleared its request before uploadNextVoiceData looks
  // at it. A failed first try is therefore sent again within the same Update.
  execMTCall();
  _Speecher->Update();
  checkPlayList();
  uploadNextVoiceData();
}

// The way in for results that arrive on another thread: the call is only stored here and runs in
// the next execMTCall.
void WWWSpeechManager::syncMTCall(SyncMainThreadCall call) {
  std::lock_guard g(_SyncMTCallLock);
  _SyncMTCallList.push_back(std::move(call));
}

void WWWSpeechManager::execMTCall() {
  // Taken out under the lock and run outside it: a call may hand over more (a cancel hears
  // its completion at once) without waiting on itself.
  std::vector<SyncMainThreadCall> calls;
  {
    std::lock_guard g(_SyncMTCallLock);
    calls.swap(_SyncMTCallList);
  }
  // Calls run in the order they were handed over. One that throws a standard exception is logged
  // and the rest still run; calls added meanwhile wait for the next Update.
  for (auto& c : calls) {
    try {
      c.proc(c);
    } catch (const std::exception& e) {
      Debug::LogError(ExceptionText(e));
    }
  }
}

// Starts a request on the client and arranges for done to run later from execMTCall, not from the
// transfer's own callback. It replaces the client's request without asking whether one is running,
// so the callers keep to one at a time.
void WWWSpeechManager::Send(WebClient& client, Ref<WebRequest> req,
                            std::function<void(bool, const std::string&, std::vector<uint8_t>)> done) {
  // Ties the completion to this request. If this send gets number 5 and a cancel raises it to 6, a
  // completion that still carries 5 is ignored.
  const uint64_t generation = ++client.generation;
  WebClient* which = &client;
  req->SetTimeout(kRequestTimeoutSeconds);
  std::weak_ptr<bool> alive = alive_;
  // Registered before the request is sent, so even an immediate end is heard. The alive test is
  // made here and again when the queued call runs, since Dispose may come in between; it also
  // comes before which is followed, as that points into the manager.
  req->OnTransferEnded([this, alive, which, generation, done](WebRequest& r) {
    if (!alive.lock()) return;
    SyncMainThreadCall call;
    call.param1 = r.aborted();
    call.param2 = Failed(r) ? ErrorOf(r) : std::string();
    call.param3 = r.bytes();
    call.proc = [this, alive, which, generation, done](SyncMainThreadCall& c) {
      // A cancelled request was heard already, when it was cancelled.
      if (!alive.lock() || which->generation != generation) return;
      done(c.param1, c.param2, std::move(c.param3));
    };
    syncMTCall(std::move(call));
  });
  client.req = std::move(req);
  client.req->Send();
}

void WWWSpeechManager::Cancel(WebClient& client,
                              std::function<void(bool, const std::string&, std::vector<uint8_t>)> done) {
  if (!client.IsBusy()) return;
  // Raised before Abort, so the completion that the abort may cause is ignored and done hears one
  // result, the cancelled one queued below.
  ++client.generation;
  client.req->Abort();
  // The cancel is heard at once, handed over like any completion.
  SyncMainThreadCall call;
  call.param1 = true;
  call.proc = [done](SyncMainThreadCall& c) { done(c.param1, c.param2, std::move(c.param3)); };
  syncMTCall(std::move(call));
}

// ---- recording

bool WWWSpeechManager::LaunchRecord(int maxSeconds) {
  if (!_Speecher || _Speecher->IsRecording()) return false;
  // The begin handlers hear of the recording before it starts. The true returned below says that
  // the start was requested, not that sound is coming in.
  auto handlers = VoiceRecordBegin;
  for (auto& h : handlers) h();
  _Speecher->StartVoiceRecording(maxSeconds);
  return true;
}

void WWWSpeechManager::StopRecord(bool cancel) {
  if (_Speecher && _Speecher->IsRecording()) _Speecher->EndVoiceRecording(cancel);
}

void WWWSpeechManager::OnVoiceRecordComplete(const std::vector<uint8_t>& data, int count, float seconds) {
  const std::string voiceId = NewVoiceId();
  if (!VoiceRecordEnd.empty()) {
    bool keep = true;
    auto handlers = VoiceRecordEnd;
    // Every handler is called, but the last answer decides: true then false drops the voice, false
    // then true keeps it. With no handlers it is kept. A dropped voice never enters the table, so
    // it is neither recognised nor uploaded.
    for (auto& h : handlers) keep = h(voiceId, seconds);
    if (!keep) return;
  }
  auto v = std::make_shared<ManagedVoice>();
  v->voiceId = voiceId;
  // Copies at most what the buffer holds: a count of 500 with 320 bytes gives 320. A negative
  // count turns into a huge unsigned number and so also gives the whole buffer.
  v->data = std::make_shared<std::vector<uint8_t>>(data.begin(), data.begin() + std::min<size_t>(size_t(count), data.size()));
  v->state = VoiceState::Ready;
  v->playTime = Now();
  _VoiceTable[voiceId] = v;
  // Recognition and upload share the same bytes. Standard exceptions are caught inside the call,
  // so a recognition that cannot start does not keep the voice from the upload list.
  startSpeechRecogniton(voiceId, v->data);
  _UploadList.push_back(v);
}

// ---- upload

std::string WWWSpeechManager::UploadBody(const std::string& boundary, const std::string& serverId,
                                         const std::string& voiceId, const std::vector<uint8_t>& data) {
  // Builds a multipart form of two parts, the server id as text and the voice as a file. The line
  // break in front of each later boundary belongs to the boundary, not to the data, and the two
  // dashes after the last one close the form.
  std::string b;
  b.reserve(data.size() + 512);
  b += "--" + boundary;
  b += "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"server\"\r\n\r\n";
  b += serverId;
  b += "\r\n--" + boundary;
  b += "\r\nContent-Type: application/octet-stream\r\nContent-disposition: form-data; name=\"voice\"; filename=\"";
  b += voiceId;
  b += ".amr\"\r\n\r\n";
  b.append(data.begin(), data.end());
  b += "\r\n--" + boundary + "--\r\n";
  return b;
}

void WWWSpeechManager::uploadNextVoiceData() {
  // Drops leading entries that have no data, then goes on with the first that has some. The voice
  // stays at the head of the list during its upload, where the completion looks for it.
  for (;;) {
    if (_UploadList.empty() || _Uploader.IsBusy()) return;
    if (!_UploadList.front()->data) {
      _UploadList.pop_front();
      continue;
    }
    break;
  }
  VoicePtr v = _UploadList.front();
  if (v->state == VoiceState::Uploading && _Uploader.req && !_Uploader.req->IsDone()) return;
  // A 64-bit value takes at most 16 hex digits and a closing zero, so 24 bytes are enough.
  char hex[24];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(LocalTicks()));
  const std::string boundary = hex;
  Ref<WebRequest> req = WebRequest::PostRaw(VoiceUploadURL, UploadBody(boundary, ServerID, v->voiceId, *v->data),
                                            "multipart/form-data; boundary=\"" + boundary + "\"");
  req->SetRequestHeader("User-Agent", "Tallowfen Game Voice Manager");
  req->SetRequestHeader("Accept", "*/*");
  req->SetRequestHeader("Accept-Encoding", "identity");
  req->SetMaxBytes(kMaxReplyBytes);
  ++v->uploadAttempts;
  Send(_Uploader, req, [this](bool cancelled, const std::string& error, std::vector<uint8_t>) {
    OnVoiceUploadCompleteSync(cancelled, error);
  });
  // The completion goes through the call queue, so it cannot run before this line even if the
  // request ends at once. On a second try the state is already Uploading and the handlers hear
  // nothing new.
  setVoiceState(v->voiceId, VoiceState::Uploading);
}

void WWWSpeechManager::OnVoiceUploadCompleteSync(bool cancelled, const std::string& error) {
  // Cleared on every outcome, cancelled ones included, so that the next upload can start.
  _Uploader.req = nullptr;
  if (cancelled || _UploadList.empty()) return;
  VoicePtr v = _UploadList.front();
  if (!error.empty()) {
    Debug::LogError(Format("voice upload failed: {0}", error));
    // One more try before the voice is given up; it stays at the head for it.
    if (v->uploadAttempts < 2) return;
    // Reached on the second failure: the first leaves uploadAttempts at 1 and returns above, the
    // second finds 2 and gives the voice up.
    _UploadList.pop_front();
    setVoiceState(v->voiceId, VoiceState::Error);
    return;
  }
  _UploadList.pop_front();
  // Listeners hear two changes, Ready and then Undefined. The local bytes are released in between,
  // so playing this voice later needs a download.
  setVoiceState(v->voiceId, VoiceState::Ready);
  v->data = nullptr;
  setVoiceState(v->voiceId, VoiceState::Undefined);
}

// ---- queue and download

std::string WWWSpeechManager::DownloadUrl(const std::string& serverId, const std::string& voiceId) const {
  // Both ids come from other players: only their expected forms go into the address.
  if (!IsVoiceId(voiceId) || !IsDecimalId(serverId)) return {};
  // No separator is put between the base address and the server id, so the base must end with its
  // own. The empty result above is what downloadVoiceData takes as a refusal.
  return VoiceDownloadURL + WebRequest::Escape(serverId) + "/" + WebRequest::Escape(voiceId) + ".amr";
}

void WWWSpeechManager::QueueVoicePlay(const std::string& voiceId, int serverId) {
  // Server id 0 stands for the manager's own ServerID.
  QueueVoicePlay(voiceId, serverId == 0 ? ServerID : std::to_string(serverId));
}

void WWWSpeechManager::QueueVoicePlay(const std::string& voiceId, const std::string& serverId) {
  VoicePtr v = Entry(voiceId);
  if (!v) {
    v = std::make_shared<ManagedVoice>();
    v->voiceId = voiceId;
    _VoiceTable[voiceId] = v;
  }
  v->serverId = serverId;
  // A voice that is waiting, loading, decoding or playing is not queued twice, and one in Error is
  // not queued again while it stays in the table. The server id above is replaced even then.
  if (v->state != VoiceState::Undefined && v->state != VoiceState::Ready) return;
  setVoiceState(voiceId, VoiceState::Waiting);
  _PlayList.push_back(v);
  // One download runs at a time. If one is under way, its end picks this voice up through
  // startNextDownload; a voice that still has its data goes straight to decoding in checkPlayList.
  if (!_DownloadingVoiceNode && !v->data) downloadVoiceData(v);
}

void WWWSpeechManager::downloadVoiceData(const VoicePtr& v) {
  const std::string url = DownloadUrl(v->serverId, v->voiceId);
  if (url.empty()) {
    Debug::LogError("voice download refused: the voice or server id has the wrong form");
    setVoiceState(v->voiceId, VoiceState::Error);
    // Moves on at once, or the refused voice would hold up those queued behind it.
    startNextDownload(v);
    return;
  }
  // Also the mark that a download is running: QueueVoicePlay and startNextDownload start nothing
  // while it is set.
  _DownloadingVoiceNode = v;
  Ref<WebRequest> req = WebRequest::Get(url);
  req->SetMaxBytes(kMaxVoiceBytes);
  Send(_Downloader, req, [this](bool cancelled, const std::string& error, std::vector<uint8_t> bytes) {
    OnVoiceDownloadCompleteSync(cancelled, error, std::move(bytes));
  });
  setVoiceState(v->voiceId, VoiceState::Downloading);
}

void WWWSpeechManager::OnVoiceDownloadCompleteSync(bool cancelled, const std::string& error,
                                                   std::vector<uint8_t> bytes) {
  // The cancelled result is heard through the queue, and another download may have started by
  // then. Returning here leaves that one's request and voice alone; removeFromPlayList has already
  // let go of the cancelled voice.
  if (cancelled) return;
  _Downloader.req = nullptr;
  // Taken out before any handler runs, so the download slot is free for startNextDownload below.
  VoicePtr v = std::move(_DownloadingVoiceNode);
  _DownloadingVoiceNode = nullptr;
  if (!v) return;
  if (!error.empty()) {
    Debug::LogError(Format("voice download failed: {0}", error));
    setVoiceState(v->voiceId, VoiceState::Error);
  } else {
    // A voice no longer in the play list becomes Ready instead of Waiting, which also lets
    // checkMemory drop it once it has been idle long enough.
    const bool queued = std::find(_PlayList.begin(), _PlayList.end(), v) != _PlayList.end();
    setVoiceState(v->voiceId, queued ? VoiceState::Waiting : VoiceState::Ready);
    v->data = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    v->playTime = Now();
  }
  startNextDownload(v);
}

void WWWSpeechManager::startNextDownload(const VoicePtr& after) {
  if (_DownloadingVoiceNode) return;
  auto it = std::find(_PlayList.begin(), _PlayList.end(), after);
  // The search goes forward from the voice just handled, or from the start if that one has left
  // the list. With A, B, C, D queued and B finished, C is passed over if it has data and D is
  // fetched if it is waiting without any.
  it = it == _PlayList.end() ? _PlayList.begin() : std::next(it);
  for (; it != _PlayList.end(); ++it)
    if (!(*it)->data && (*it)->state == VoiceState::Waiting) {
      downloadVoiceData(*it);
      return;
    }
}

void WWWSpeechManager::DequeueVoicePlay(const std::string& voiceId) {
  if (VoicePtr v = Entry(voiceId)) removeFromPlayList(v);
}

void WWWSpeechManager::removeFromPlayList(const VoicePtr& v) {
  if (_DownloadingVoiceNode == v) {
    _DownloadingVoiceNode = nullptr;
    Cancel(_Downloader, [this](bool cancelled, const std::string& error, std::vector<uint8_t> bytes) {
      OnVoiceDownloadCompleteSync(cancelled, error, std::move(bytes));
    });
    setVoiceState(v->voiceId, VoiceState::Undefined);
  }
  // The head may own the clip being played, so it leaves through stopCurrentPlaying. v can be a
  // reference to the list's own head entry, which that call pops, so nothing may use v afterwards.
  if (!_PlayList.empty() && _PlayList.front() == v) {
    stopCurrentPlaying();
    return;
  }
  auto it = std::find(_PlayList.begin(), _PlayList.end(), v);
  if (it == _PlayList.end()) return;
  _PlayList.erase(it);
  setVoiceState(v->voiceId, v->data ? VoiceState::Ready : VoiceState::Undefined);
}

// ---- playback

void WWWSpeechManager::stopCurrentPlaying() {
  // Letting go of the clip is what allows checkPlayList to start the next voice.
  _AudioClip = nullptr;
  if (Alive(_AudioSource)) {
    _AudioSource->Stop();
    _AudioSource->SetClip(nullptr);
  }
  if (_PlayList.empty()) return;
  VoicePtr v = _PlayList.front();
  _PlayList.pop_front();
  // Error is kept as it is. Otherwise a voice that had reached Decoding or Playing goes back to
  // Ready, and one still Waiting or Downloading becomes Undefined.
  if (v->state == VoiceState::Error) return;
  const bool played = v->state == VoiceState::Decoding || v->state == VoiceState::Playing;
  setVoiceState(v->voiceId, played ? VoiceState::Ready : VoiceState::Undefined);
}

void WWWSpeechManager::checkPlayList() {
  if (!Alive(_AudioSource)) {
    // Nothing can play: a voice decoded for playing would wait for ever.
    if (!_PlayList.empty() && _PlayList.front()->state == VoiceState::Decoding) {
      Debug::LogError("voice playback: no audio source");
      setVoiceState(_PlayList.front()->voiceId, VoiceState::Error);
      removeFromPlayList(_PlayList.front());
    }
    return;
  }
  if (!_PlayList.empty() && _AudioClip && _AudioSource->clip() == _AudioClip.Get() && !_AudioSource->isPlaying())
    stopCurrentPlaying();
  // A clip that has just ended was let go above, so the next voice can begin decoding in the same
  // call.
  if (!_AudioClip && !_PlayList.empty()) {
    VoicePtr head = _PlayList.front();
    switch (head->state) {
      case VoiceState::Uploading:
      case VoiceState::Downloading:
      case VoiceState::Decoding:
        break;
      case VoiceState::Waiting:
        // Still waiting for its download; with data it is treated like a Ready voice.
        if (!head->data) break;
        [[fallthrough]];
      case VoiceState::Ready:
        // Written directly, so no state change is announced for Decoding. The head is passed along
        // as the identity that OnVoiceDecodeComplete compares with the queue.
        head->state = VoiceState::Decoding;
        _Speecher->AsyncDecodeVoice(head, head->data, static_cast<int>(head->data->size()));
        break;
      case VoiceState::Undefined:
      case VoiceState::Error:
      case VoiceState::Playing:
        // A head in one of these states, such as one whose download failed, has nothing left to
        // wait for and would block the queue. The next voice gets its turn in a later Update.
        removeFromPlayList(head);
        break;
    }
  }
  checkMemory();
}

void WWWSpeechManager::checkMemory() {
  const int64_t now = Now();
  // The table is walked at most once per kMemCheckIntervalMs.
  if (now < _NextCheckMemTick) return;
  _NextCheckMemTick = now + kMemCheckIntervalMs;
  for (auto it = _VoiceTable.begin(); it != _VoiceTable.end();) {
    ManagedVoice& v = *it->second;
    const bool idle = v.state == VoiceState::Undefined || v.state == VoiceState::Error || v.state == VoiceState::Ready;
    // A recording still waiting for its upload is kept: dropping it would lose the message.
    const bool waitsForUpload = std::find(_UploadList.begin(), _UploadList.end(), it->second) != _UploadList.end();
    // Idle time counts from playTime, which is renewed when a voice is recorded, downloaded or
    // starts playing. The bytes are released explicitly because a list may still hold the record
    // after it leaves the table.
    if (idle && !waitsForUpload && now - v.playTime >= kIdleVoiceMs) {
      v.data = nullptr;
      it = _VoiceTable.erase(it);
    } else {
      ++it;
    }
  }
}

void WWWSpeechManager::OnVoiceDecodeComplete(const std::shared_ptr<void>& ident, Ref<AudioClip> clip) {
  auto v = std::static_pointer_cast<ManagedVoice>(ident);
  // Decoding ends later than it was asked for. A result for a voice that has been dequeued or
  // stopped meanwhile no longer matches the head in state Decoding and is dropped.
  if (!v || _PlayList.empty() || _PlayList.front() != v || v->state != VoiceState::Decoding) return;
  if (!clip || !Alive(_AudioSource)) {
    // A voice that cannot be played leaves the queue instead of holding it up.
    Debug::LogError(clip ? "voice playback: no audio source" : "voice playback: the voice does not decode");
    // Set before the removal: stopCurrentPlaying would turn a voice still in Decoding into Ready,
    // but leaves Error alone.
    setVoiceState(v->voiceId, VoiceState::Error);
    removeFromPlayList(v);
    return;
  }
  _AudioClip = clip;
  Debug::LogWarning(Format("OnVoiceDecodeComplete {0}", clip->samples()));
  _AudioSource->SetClip(clip.Get());
  v->playTime = Now();
  // Handlers hear Playing just before the sound starts.
  setVoiceState(v->voiceId, VoiceState::Playing);
  _AudioSource->Play();
}

// ---- recognition

void WWWSpeechManager::startSpeechRecogniton(const std::string& voiceId, const Bytes& data) {
  if (SystemDefine::bPingIOS) return;
  try {
    // With no cached token the token hook is called with the voice, otherwise the recognition hook
    // gets the token at once. A hook that is not set is passed over silently.
    if (_VoiceRecognitonAccess_token.empty()) {
      if (postGetVoiceRecognitonToken) postGetVoiceRecognitonToken(voiceId, data);
    } else if (postGetVoiceRecogniton) {
      postGetVoiceRecogniton(_VoiceRecognitonAccess_token, voiceId, data);
    }
  } catch (const std::exception& e) {
    Debug::LogError("speech recognition not started: " + ExceptionText(e));
  }
}

std::string WWWSpeechManager::TokenOf(const std::string& reply) {
  // Parsing with exceptions turned off: a malformed reply comes back as discarded and gives an
  // empty token.
  nlohmann::json j = nlohmann::json::parse(reply, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {};
  auto it = j.find("access_token");
  if (it == j.end() || it->is_null()) return {};
  // A token that is not a string is used as its JSON text, so the number 123 gives "123".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::optional<std::string> WWWSpeechManager::RecognitionText(long status, const std::string& reply,
                                                             bool* tokenRejected) {
  // Three outcomes: no value when the status is not 200, an empty string when the service answered
  // without usable text, and otherwise the text. The rejection flag is set before the status test
  // returns, so 401 and 403 still report it.
  if (tokenRejected) *tokenRejected = status == 401 || status == 403;
  if (status != 200) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(reply, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto msg = j.find("err_msg");
  auto result = j.find("result");
  if (msg == j.end() || result == j.end()) return std::string();
  const std::string text = msg->is_string() ? msg->get<std::string>() : msg->dump();
  if (text != "success.") {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The service can also refuse a token in a 200 reply: an err_msg of "Invalid Token" becomes
    // "invalid token" here and counts as a rejection.
    if (tokenRejected && lower.find("token") != std::string::npos) *tokenRejected = true;
    return std::string();
  }
  // Only the first entry of the result is used.
  if (!result->is_array() || result->empty() || !(*result)[0].is_string()) return std::string();
  return (*result)[0].get<std::string>();
}

Routine WWWSpeechManager::getStrAccessToken(std::string voiceId, Bytes voiceData) {
  // Holds the manager for as long as the coroutine is suspended. The arguments are taken by value
  // for the same reason, as the caller's own may be gone by then.
  Ref<WWWSpeechManager> self(this);
  const std::string origin = VoiceTokenURL.empty() ? SystemDefine::voiceTokenUrl : VoiceTokenURL;
  WebForm form;
  form.AddField("client_id", VoiceRecognitionAPIKey);
  form.AddField("client_secret", VoiceRecognitionAPISecretKey);
  Ref<WebRequest> req = WebRequest::Post(origin + "/oauth/2.0/token?grant_type=client_credentials", form);
  req->SetTimeout(kRequestTimeoutSeconds);
  req->SetMaxBytes(kMaxReplyBytes);
  req->Send();
  co_await req;
  std::string token;
  if (Failed(*req))
    Debug::LogError(Format("getStrAccess error {0}", ErrorOf(*req)));
  else
    token = TokenOf(req->text());
  // Stored even when empty, so a failed fetch leaves no old token behind.
  _VoiceRecognitonAccess_token = token;
  if (token.empty()) {
    // Sent without a token it could only fail: reported so now, and asked for again next time.
    Debug::LogError("speech recognition failed: no access token");
    OnSpeechRecognitonEnd("", voiceId);
    co_return;
  }
  co_await getStrFromVoiceRecogniton(token, voiceId, voiceData);
}

Routine WWWSpeechManager::getStrFromVoiceRecogniton(std::string token, std::string voiceId, Bytes voiceData) {
  Ref<WWWSpeechManager> self(this);
  const std::string origin = VoiceRecognitionURL.empty() ? SystemDefine::voiceRecognitionUrl : VoiceRecognitionURL;
  const std::string url = origin + "/server_api?lan=zh&cuid=" + WebRequest::Escape(VoiceRecognitionAPIId) +
                          "&token=" + WebRequest::Escape(token);
  std::string body = voiceData ? std::string(voiceData->begin(), voiceData->end()) : std::string();
  Ref<WebRequest> req = WebRequest::PostRaw(url, std::move(body), "audio /amr;rate=8000");
  req->SetTimeout(kRequestTimeoutSeconds);
  req->SetMaxBytes(kMaxReplyBytes);
  req->Send();
  co_await req;
  // Only a network error stops here. HTTP error statuses go on to RecognitionText, which needs
  // them to spot a rejected token.
  if (req->isNetworkError()) {
    Debug::LogError(Format("speech recognition failed: {0}", ErrorOf(*req)));
    co_return;
  }
  bool rejected = false;
  std::optional<std::string> text = RecognitionText(req->responseCode(), req->text(), &rejected);
  // Forgets the token only if it is still the one this request used; a newer one fetched meanwhile
  // stays. The next voice then asks for a fresh token.
  if (rejected && _VoiceRecognitonAccess_token == token) _VoiceRecognitonAccess_token.clear();
  if (text) OnSpeechRecognitonEnd(*text, voiceId);
}

}  // namespace OvyraExtend
