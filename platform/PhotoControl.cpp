/*
 * Fetches player photos for the UI and uploads the player's own picture. GetPlayerPic answers from
 * memory at once; otherwise it puts the callback on a waiting list keyed by file name and, unless
 * a load is running, starts a coroutine that reads the cache file or asks the server. That
 * coroutine fills the memory cache first and then calls the waiting list, or drops the list when
 * the load fails. PhotoComponent is the consumer: it shows a default icon, waits under its own
 * identity and withdraws when it is reused or disposed. Uploads use a separate coroutine that
 * reports to a script.
 */
#include "platform/PhotoControl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "native/core/Digest.h"

#include <openssl/rand.h>

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PhotoControl, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PhotoComponent, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_DELEGATE_IMPL_AS(PhotoControl::DownPicSuccess, "DownPicSuccess", "PhotoControl")

namespace {

// Never destroyed: the service goes with its scene object, not with the process.
Ref<PhotoControl>& Held() {
  static auto* r = new Ref<PhotoControl>();
  return *r;
}
const bool kPhotoControlResetRegistered =
    ProcessState::OnReset("photo control", ProcessState::Layer::World, [] { Held().Reset(); });

// A photo answer is a small picture; anything far larger is no photo.
constexpr uint64_t kMaxPhotoBytes = 8u << 20;
constexpr int kRequestSeconds = 30;

// A photo form sent with the photo limits; the caller waits on it.
Ref<WebRequest> SendPhotoForm(const std::string& url, const WebForm& form) {
  Ref<WebRequest> req = WebRequest::Post(url, form);
  req->SetTimeout(kRequestSeconds);
  req->SetMaxBytes(kMaxPhotoBytes);
  req->Send();
  return req;
}

bool TransferFailed(const WebRequest& r) { return !r.error().empty() || r.isNetworkError() || r.isHttpError(); }

std::string TransferError(const WebRequest& r) {
  if (!r.error().empty()) return r.error();
  return Format("HTTP {0}", r.responseCode());
}

}  // namespace

// Looks in three places in turn: the held reference, a scene object of the known name, a new
// object. Just the object made here is marked to survive scene loads.
PhotoControl* PhotoControl::Instance() {
  Ref<PhotoControl>& held = Held();
  if (Alive(held)) return held.Get();
  const std::string name(CALLBACK_GAMEOBJECT_NAME);
  if (Ref<GameObject> go = GameObject::Find(name)) {
    held = go->GetComponent<PhotoControl>();
    // An object of that name without the service gets one rather than leaving callers none.
    if (!held) held = go->AddComponent<PhotoControl>();
  } else {
    go = GameObject::Create(name);
    held = go->AddComponent<PhotoControl>();
    EngineObject::DontDestroyOnLoad(go.Get());
  }
  return held.Get();
}

PhotoControl* PhotoControl::Existing() { return Alive(Held()) ? Held().Get() : nullptr; }

Ref<PhotoControl::DownPicSuccess> PhotoControl::MakeCallback(const void* target, std::function<void(Ref<Texture2D>)> fn,
                                                             Ref<Object> keep) {
  return MakeDelegate<DownPicSuccess>(std::move(fn), target, std::move(keep));
}

bool PhotoControl::IsPlainCharId(std::string_view charId) {
  if (charId.empty()) return false;
  // unsigned char matters: isalnum is undefined for most negative values. An id such as "../x"
  // fails at its first dot.
  for (unsigned char c : charId)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

// Id "1001" with index 2 gives "1001_2". An id may hold underscores itself, but the index follows
// the last one, so two different pairs cannot share a name.
std::string PhotoControl::GetPlayerPicFileName(const std::string& charId, int32_t picIndex) {
  return Format("{0}_{1}", charId, picIndex);
}

std::string PhotoControl::GenPicFullPath(const std::string& fileName) {
  return Format("{0}//{1}.png", Application::persistentDataPath(), fileName);
}

std::string PhotoControl::GetPicPath(const std::string& fileName) {
  if (PIC_PATH.empty()) PIC_PATH = "file:///" + Application::persistentDataPath() + "/{0}.png";
  // Filled by hand: the data path may hold braces of its own.
  std::string url = PIC_PATH;
  // The last placeholder is the one PIC_PATH ends with; an earlier "{0}" could belong to the data
  // path.
  url.replace(url.rfind("{0}"), 3, fileName);
  return url;
}

bool PhotoControl::CheckIsDownLoading(const std::string& fileName) const {
  auto it = downloadingDic.find(fileName);
  return it != downloadingDic.end() && !it->second.empty();
}

std::string PhotoControl::MD5ForPHP(std::string_view text) { return OvyraNative::MD5HexOfLowerCase(text); }

int64_t PhotoControl::DateTimeToStamp() { return static_cast<int64_t>(Util::GetNow()); }

// A memory hit calls the callback before this returns. Otherwise the returned name is what
// RemoveToDownLoadingDic needs to withdraw the waiting callback.
std::string PhotoControl::GetPlayerPic(const std::string& charId, int32_t picIndex, Ref<DownPicSuccess> callback) {
  if (charId.empty()) {
    Debug::LogError("charId is null");
    return {};
  }
  if (!IsPlainCharId(charId)) {
    Debug::LogError(Format("charId is no plain file name, no photo: {0}", WebRequest::Clip(charId, 64)));
    return {};
  }
  const std::string fileName = GetPlayerPicFileName(charId, picIndex);
  if (auto it = picDic.find(fileName); it != picDic.end()) {
    // A reference of its own keeps the texture alive if the callback removes the entry from
    // picDic.
    Ref<Texture2D> tex = it->second;
    if (callback) callback->Invoke(tex);
    Debug::Log("LoadTextureFromCache");
    return {};
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(Format("{0}/{1}.png", Application::persistentDataPath(), fileName), ec);
  // Read before the callback is added, since adding makes it true. A running load wins over an
  // existing file, so a second request joins the list instead of starting another routine.
  const bool loading = CheckIsDownLoading(fileName);
  if (loading) {
    AddToDownLoadingDic(fileName, std::move(callback));
  } else if (exists) {
    Debug::Log("LoadTextureFromLocal");
    AddToDownLoadingDic(fileName, std::move(callback));
    StartCoroutine(LoadTextureFromLocal(charId, picIndex));
  } else {
    Debug::Log("LoadTextureFromNetwork");
    // With photo 2 of "1001" on record, a request for photo 3 removes "1001_2" from memory and
    // disk here, before the download starts.
    ClearOldCache(charId);
    AddToDownLoadingDic(fileName, std::move(callback));
    StartCoroutine(DownLoadPlayerPic(charId, picIndex));
  }
  return fileName;
}

void PhotoControl::AddToDownLoadingDic(const std::string& fileName, Ref<DownPicSuccess> callback) {
  auto& list = downloadingDic[fileName];
  // A request without a callback still marks the photo as loading.
  list.push_back(callback ? std::move(callback) : MakeCallback(this, [](Ref<Texture2D>) {}));
}

void PhotoControl::RemoveToDownLoadingDic(const std::string& fileName, const Ref<DownPicSuccess>& callBack) {
  auto it = downloadingDic.find(fileName);
  if (it == downloadingDic.end() || !callBack || callBack->InvocationList().empty()) return;
  // Delegates are matched by the target of their first invocation, so a freshly made callback
  // withdraws an older one of the same target.
  const void* identity = callBack->InvocationList().front().identity;
  auto& list = it->second;
  for (auto c = list.begin(); c != list.end(); ++c) {
    if (!*c || (*c)->InvocationList().empty() || (*c)->InvocationList().front().identity != identity) continue;
    list.erase(c);
    // erase invalidates c, so the loop must stop here; a target that waits twice keeps its second
    // entry.
    break;
  }
  // Once the last waiter is gone the entry goes too; a routine already running still caches the
  // photo and then finds nobody to call.
  if (list.empty()) downloadingDic.erase(it);
}

void PhotoControl::ExecuteDownSuccessEvent(const std::string& fileName, const Ref<Texture2D>& tex) {
  auto it = downloadingDic.find(fileName);
  if (it == downloadingDic.end()) return;
  // Taken first: a callback that asks again is served from memory, not left on a dropped list.
  std::vector<Ref<DownPicSuccess>> waiting = std::move(it->second);
  downloadingDic.erase(it);
  for (auto& cb : waiting) {
    // Each callback has its own try, so one that throws a std::exception is logged and the ones
    // after it still get the photo.
    try {
      if (cb) cb->Invoke(tex);
    } catch (const std::exception& e) {
      Debug::LogError(Format("photo callback failed: {0}", ExceptionText(e)));
    }
  }
}

void PhotoControl::AddTextureCache(const std::string& charId, int32_t picIndex, const Ref<Texture2D>& tex) {
  picDic[GetPlayerPicFileName(charId, picIndex)] = tex;
  picIndexDic[charId] = picIndex;
}

void PhotoControl::ClearOldCache(const std::string& charId) {
  auto it = picIndexDic.find(charId);
  if (it == picIndexDic.end()) return;
  // The name is built before the erase, which ends the life of it->second.
  const std::string fileName = GetPlayerPicFileName(charId, it->second);
  picIndexDic.erase(it);
  picDic.erase(fileName);
  DeleteFile(GenPicFullPath(fileName));
}

void PhotoControl::DelPlayerPic(const std::string& charId, int32_t nPicIndex) {
  if (!IsPlainCharId(charId)) {
    Debug::LogError(Format("charId is no plain file name, no photo deleted: {0}", WebRequest::Clip(charId, 64)));
    return;
  }
  picIndexDic.erase(charId);
  const std::string fileName = GetPlayerPicFileName(charId, nPicIndex);
  picDic.erase(fileName);
  DeleteFile(GenPicFullPath(fileName));
}

void PhotoControl::DeleteFile(const std::string& path) {
  std::error_code ec;
  // A file that does not exist sets no error, so deleting an uncached photo logs nothing.
  if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
  if (ec) Debug::LogError(Format("photo file not deleted: {0} ({1})", path, ec.message()));
}

void PhotoControl::CreateFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  try {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test after it also catches a write that fails late, such
    // as on a full disk.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
  } catch (const std::exception& e) {
    Debug::LogError(Format("CreateFile Fail:{0}", e.what()));
  }
}

// The id is taken by value because the coroutine outlives the call: a reference could dangle after
// the first co_await.
Routine PhotoControl::LoadTextureFromLocal(std::string charId, int32_t picIndex) {
  const std::string fileName = GetPlayerPicFileName(charId, picIndex);
  const std::string url = GetPicPath(fileName);
  Debug::Log("LoadTexture at local " + url);
  Ref<WebRequest> req = WebRequest::Get(url);
  req->SetMaxBytes(kMaxPhotoBytes);
  req->Send();
  co_await req;
  Ref<Texture2D> tex;
  if (TransferFailed(*req)) {
    Debug::LogError("LoadTextureFromLocal FAIL " + TransferError(*req));
  } else if (!(tex = Texture2D::LoadImage(fileName, req->bytes()))) {
    // A damaged cache file would fail every later request: it goes, and the next one downloads.
    Debug::LogError("LoadTextureFromLocal FAIL the file is no picture: " + url);
    DeleteFile(GenPicFullPath(fileName));
  }
  // Waiting callbacks are dropped uncalled on a failure, so PhotoComponent keeps its default icon.
  // Dropping the list also lets the next request start a new load.
  if (!tex) {
    ClearDownSuccessEvent(fileName);
    co_return;
  }
  // Cached first, so that a callback asking again is served from memory.
  AddTextureCache(charId, picIndex, tex);
  ExecuteDownSuccessEvent(fileName, tex);
}

namespace {

// The photo server's signature: a six-digit number without zeros and the time, signed with
// the build's key over the character id.
struct Signature {
  std::string random, time, sign;
};

Signature Sign(const std::string& charId) {
  Signature s{PhotoControl::MakeNonce(), std::to_string(PhotoControl::DateTimeToStamp()), {}};
  // Inner hash over key, id and time, outer hash over that and the nonce. The caller must send
  // these same strings; asking the clock again could give the next second and a different
  // signature.
  s.sign = PhotoControl::MD5ForPHP(PhotoControl::MD5ForPHP(SystemDefine::key + charId + s.time) + s.random);
  return s;
}

}  // namespace

std::string PhotoControl::MakeNonce() {
  std::string digits;
  // Byte 0 gives '1' and byte 251 gives 251 % 9 = 8, thus '9'. Sixteen bytes normally yield six
  // digits; the loop draws again when too many were rejected.
  while (digits.size() < 6) {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) throw InvalidOperationException("the secure random source failed");
    // 252 = 28 * 9: bytes above it would favour the low digits.
    for (unsigned char x : b)
      if (x < 252 && digits.size() < 6) digits += static_cast<char>('1' + x % 9);
  }
  return digits;
}

Routine PhotoControl::DownLoadPlayerPic(std::string charId, int32_t picIndex) {
  const std::string fileName = GetPlayerPicFileName(charId, picIndex);
  const Signature s = Sign(charId);
  WebForm form;
  form.AddField("random", s.random);
  form.AddField("role_id", charId);
  form.AddField("channel_id", Util::GetChannel());
  form.AddField("time", s.time);
  form.AddField("sign", s.sign);
  Ref<WebRequest> req = SendPhotoForm(SystemDefine::downloadPicUrl, form);
  co_await req;
  Ref<Texture2D> tex;
  // Three failures in turn: the transfer, a failure text in an answer that arrived, and bytes that
  // are no picture. The text test comes first so that the log shows the server's words.
  if (TransferFailed(*req)) {
    Debug::LogError("DownLoadPlayerPic FAIL:" + TransferError(*req));
  } else if (const std::string text = req->text(); text.find(FAIL_TAG) != std::string::npos) {
    Debug::LogError("DownLoadPlayerPic FAIL2:" + WebRequest::Clip(text, WebRequest::kLogTextLimit));
  } else if (req->bytes().empty() || !(tex = Texture2D::LoadImage(fileName, req->bytes()))) {
    Debug::LogError("DownLoadPlayerPic texture is null: ");
  }
  if (!tex) {
    ClearDownSuccessEvent(fileName);
    co_return;
  }
  AddTextureCache(charId, picIndex, tex);
  // Written before the callbacks run, so a callback that calls DelPlayerPic removes the file as
  // well. The server's bytes are stored as they came.
  CreateFile(GenPicFullPath(fileName), req->bytes());
  ExecuteDownSuccessEvent(fileName, tex);
}

void PhotoControl::StartUploadPlayerPic(const std::string& sPlayerCharId) {
  if (sSelectAvatrPath.empty()) return;
  std::string path = std::move(sSelectAvatrPath);
  // A moved-from string has no guaranteed content; clear makes it empty, which is the mark for no
  // pick. The pick is gone even if the id is refused below.
  sSelectAvatrPath.clear();
  // The id names the uploaded file in the form: only a plain name part goes out.
  if (!IsPlainCharId(sPlayerCharId)) {
    Debug::LogError(Format("UploadPlayerPic FAIL: charId is no plain file name: {0}", WebRequest::Clip(sPlayerCharId, 64)));
    return;
  }
  StartCoroutine(UploadPlayerPic(sPlayerCharId, std::move(path)));
}

Routine PhotoControl::UploadPlayerPic(std::string charId, std::string path) {
  std::vector<uint8_t> bytes;
  {
    // The block closes the file before the request is awaited. Opening a directory can succeed on
    // Linux, hence the regular-file test.
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
      Debug::LogError("UploadPlayerPic FAIL: cannot read " + path);
      co_return;
    }
    // Only a picture goes out, and only a photo's size: the path is the picker's answer.
    const auto size = std::filesystem::file_size(path, ec);
    // Checked first so that a file already too large is not read into memory; a picture of exactly
    // 2097152 bytes passes. The size is tested again after reading, as the file may have grown.
    if (ec || size > kMaxUploadBytes) {
      Debug::LogError(Format("UploadPlayerPic FAIL: the picture is larger than {0} bytes", kMaxUploadBytes));
      co_return;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() > kMaxUploadBytes || (!Texture2D::IsPng(bytes) && !Texture2D::IsJpeg(bytes))) {
      Debug::LogError("UploadPlayerPic FAIL: the picture is neither a PNG nor a JPEG");
      co_return;
    }
  }
  const Signature s = Sign(charId);
  WebForm form;
  form.AddField("random", s.random);
  form.AddField("role_id", charId);
  form.AddField("channel_id", Util::GetChannel());
  form.AddBinaryData("photo", std::move(bytes), charId, "image/png");
  form.AddField("time", s.time);
  form.AddField("sign", s.sign);
  Ref<WebRequest> req = SendPhotoForm(SystemDefine::uploadPicUrl, form);
  co_await req;
  bool ok = false;
  if (TransferFailed(*req)) {
    Debug::LogError("UploadPlayerPic FAIL:" + TransferError(*req));
  } else if (const std::string text = req->text(); text.find(FAIL_TAG) != std::string::npos) {
    Debug::LogError("UploadPlayerPic FAIL2:" + WebRequest::Clip(text, WebRequest::kLogTextLimit));
  } else {
    ok = true;
  }
  // Reached once the request has ended, with true only when the transfer worked and the text has
  // no failure tag; the early returns above do not get here.
  Util::PCallMethod("CharDescModule", "UploadPicCallBack", Util::ScriptArgs{Box(ok)});
}

Ref<Sprite> PhotoControl::LoadTextureByIO(const std::string& path, int32_t size) {
  try {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || !std::filesystem::is_regular_file(path, ec)) throw std::runtime_error("cannot read " + path);
    // file_size returns the largest value on an error, so a file whose size is unknown is refused
    // here too.
    if (std::filesystem::file_size(path, ec) > kMaxPhotoBytes) throw std::runtime_error("the picture is too large");
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    (void)size;  // the picture's own size replaces it
    Ref<Texture2D> tex = Texture2D::LoadImage(std::filesystem::path(path).stem().string(), bytes);
    if (!tex) throw std::runtime_error("no PNG or JPEG picture");
    const Rect whole(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    return MakeRef<Sprite>(tex->name(), tex, whole, Vector2(0.5f, 0.5f));
  } catch (const std::exception& e) {
    Debug::LogError(Format("LoadTextureByIO Fail:{0}", e.what()));
    return nullptr;
  }
}

void PhotoControl::OnDestroy() {
  picDic.clear();
  picIndexDic.clear();
  downloadingDic.clear();
  // Another PhotoControl being destroyed must not clear the reference to the service in use.
  if (Held().Get() == this) Held().Reset();
}

}  // namespace OvyraExtend

namespace OvyraExtend {

void PhotoComponent::Awake() { image = gameObject()->GetComponent<Image>(); }

Ref<PhotoControl::DownPicSuccess> PhotoComponent::Callback() {
  // The component's own identity: withdrawing by it withdraws the waiting one.
  return PhotoControl::MakeCallback(
      this, [this](Ref<Texture2D> pic) { SetSprite(std::move(pic)); }, Ref<Object>(this));
}

void PhotoComponent::SetPlayerIcon(const std::string& charId, int32_t picIndex, int32_t nJob) {
  // An older request is withdrawn first; its photo could otherwise arrive late and cover the new
  // player's.
  if (!fileName_.empty()) {
    if (PhotoControl* photos = PhotoControl::Existing()) photos->RemoveToDownLoadingDic(fileName_, Callback());
    fileName_.clear();
  }
  if (!Alive(image)) throw NullReferenceException("PhotoComponent.SetPlayerIcon: the component has no image");
  // The default icon must be set before the request: a photo in memory arrives through SetSprite
  // inside GetPlayerPic, and an icon set afterwards would hide it. Job 3 asks for "charIcon3".
  image->sprite = getSprite ? getSprite(kIconSet, Format("charIcon{0}", nJob)) : nullptr;
  if (picIndex == 0) return;  // no photo of this player
  // A non-empty name marks a callback that may still wait. After a memory hit the result is empty,
  // matching what SetSprite has already done.
  fileName_ = PhotoControl::Instance()->GetPlayerPic(charId, picIndex, Callback());
}

void PhotoComponent::SetSprite(Ref<Texture2D> pic) {
  if (Alive(image)) {
    if (!pic) throw NullReferenceException("PhotoComponent.SetSprite: no texture");
    const Rect whole(0, 0, static_cast<float>(pic->width()), static_cast<float>(pic->height()));
    image->sprite = MakeRef<Sprite>(pic->name(), pic, whole, Vector2(0.5f, 0.5f));
  }
  fileName_.clear();
}

bool PhotoComponent::IsLocalPicPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolves ".." and links in the part of the path that exists, so the comparison is between real
  // locations.
  const fs::path want = fs::weakly_canonical(fs::path(path), ec);
  if (ec || path.empty()) return false;
  PhotoControl* photos = PhotoControl::Existing();
  if (photos && !photos->sSelectAvatrPath.empty() && fs::weakly_canonical(photos->sSelectAvatrPath, ec) == want && !ec)
    return true;
  for (const std::string& root : {Application::persistentDataPath(), Application::temporaryCachePath()}) {
    if (root.empty()) continue;
    const fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) continue;
    // Component by component, so "/data2" does not pass as under "/data".
    auto [b, w] = std::mismatch(base.begin(), base.end(), want.begin(), want.end());
    // The whole root must match and something must follow: under "/data/app", "/data/app/a.png"
    // passes and "/data/app" itself does not.
    if (b == base.end() && w != want.end()) return true;
  }
  return false;
}

void PhotoComponent::ShowLocalSelecltPic(const std::string& path, int32_t size) {
  if (size < 1 || size > kMaxLocalPicSize)
    throw ArgumentOutOfRangeException(Format("PhotoComponent.ShowLocalSelecltPic: size {0} is outside 1..{1}", size,
                                             kMaxLocalPicSize));
  // The path comes from a script: only the picked picture and files of the app's own folders.
  if (!IsLocalPicPath(path)) {
    Debug::LogError(Format("LoadTextureByIO Fail:{0} is outside the picture folders", path));
    return;
  }
  Ref<Sprite> sprite = PhotoControl::LoadTextureByIO(path, size);
  if (sprite && Alive(image)) image->sprite = sprite;
}

void PhotoComponent::Dispose() {
  image.Reset();
  // After a first call the name is empty, so a second one, such as OnDestroy after a script's
  // call, ends here.
  if (fileName_.empty()) return;
  if (PhotoControl* photos = PhotoControl::Existing()) photos->RemoveToDownLoadingDic(fileName_, Callback());
  fileName_.clear();
}

}  // namespace OvyraExtend
