#pragma once
// The player-photo service: a character's photo (character id and picture index) from the
// memory cache, else from its PNG file under the persistent data path, else from the photo
// server, handed to every callback that waits for it. The one service is a component of the
// scene object "(photo_callback)", which survives scene loads. It also keeps the path of the
// avatar picture the player picked and uploads it with a signed form.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Graphic.h"

namespace OvyraExtend {

class PhotoControl final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(PhotoControl)

 public:
  // Takes the photo. Callbacks made with the same target compare equal (MakeCallback).
  OVYRA_DELEGATE(DownPicSuccess, void(OvyraEngine::Ref<OvyraEngine::Texture2D>))

 public:
  static constexpr std::string_view CALLBACK_GAMEOBJECT_NAME = "(photo_callback)";
  // A server answer that holds it is a failure.
  static constexpr std::string_view FAIL_TAG = "FAIL";

  // The service, made on first use.
  static PhotoControl* Instance();
  // The service when it exists; null otherwise (for tear-downs, which must not make one).
  static PhotoControl* Existing();
  // A callback for `target`: withdrawing another callback of the same target withdraws it.
  static OvyraEngine::Ref<DownPicSuccess> MakeCallback(const void* target,
                                                       std::function<void(OvyraEngine::Ref<OvyraEngine::Texture2D>)> fn,
                                                       OvyraEngine::Ref<OvyraEngine::Object> keep = nullptr);

  // Requests a photo. The file name when the callback waits for a load; empty when it was
  // served at once, or when the id is refused (empty, or no plain file-name part).
  std::string GetPlayerPic(const std::string& charId, int32_t picIndex, OvyraEngine::Ref<DownPicSuccess> callback);
  // Withdraws a waiting callback (the first of the same target).
  void RemoveToDownLoadingDic(const std::string& fileName, const OvyraEngine::Ref<DownPicSuccess>& callBack);
  // Forgets a character's photo: its index entry, the copy in memory and the cache file.
  void DelPlayerPic(const std::string& charId, int32_t nPicIndex);
  // Uploads the picked avatar picture for that character, once: the pick is used up at the
  // start. The script's CharDescModule.UploadPicCallBack hears true or false when the server
  // answers; a picture that cannot be read ends the upload before any request.
  void StartUploadPlayerPic(const std::string& sPlayerCharId);

  // "{charId}_{picIndex}".
  static std::string GetPlayerPicFileName(const std::string& charId, int32_t picIndex);
  // The cache file of a photo, for writing and deleting.
  static std::string GenPicFullPath(const std::string& fileName);
  // The URL the cache file is loaded from.
  std::string GetPicPath(const std::string& fileName);
  bool CheckIsDownLoading(const std::string& fileName) const;
  // The 32 lower-case hex digits of the MD5 of the lower-cased text.
  static std::string MD5ForPHP(std::string_view text);
  // Seconds since 1970-01-01 UTC, the fraction dropped, of now.
  static int64_t DateTimeToStamp();
  // A character id that can stand in a cache file name: letters, digits, '-' and '_' only,
  // so that no id from the server or a script names a file outside the cache folder.
  static bool IsPlainCharId(std::string_view charId);

  // A picture file from the device as a sprite of the whole picture, pivot in the centre;
  // `size` is the texture's first size, the picture's own size then applies. Null (logged)
  // when the file cannot be read or is no PNG or JPEG.
  static OvyraEngine::Ref<OvyraEngine::Sprite> LoadTextureByIO(const std::string& path, int32_t size);
  // The largest picture an upload sends.
  static constexpr uint64_t kMaxUploadBytes = 2u << 20;
  // The six-digit signing nonce, digits 1 to 9, from the system's secure random source.
  static std::string MakeNonce();

  // The picked avatar picture for an upload; empty when none.
  std::string sSelectAvatrPath;
  // URL format of a cache file, made on first use.
  std::string PIC_PATH;
  std::map<std::string, OvyraEngine::Ref<OvyraEngine::Texture2D>> picDic;
  std::map<std::string, int32_t> picIndexDic;
  std::map<std::string, std::vector<OvyraEngine::Ref<DownPicSuccess>>> downloadingDic;

 protected:
  void OnDestroy() override;

 private:
  void AddToDownLoadingDic(const std::string& fileName, OvyraEngine::Ref<DownPicSuccess> callback);
  // Takes the file's waiting list away and calls each callback in order.
  void ExecuteDownSuccessEvent(const std::string& fileName, const OvyraEngine::Ref<OvyraEngine::Texture2D>& tex);
  void ClearDownSuccessEvent(const std::string& fileName) { downloadingDic.erase(fileName); }
  void AddTextureCache(const std::string& charId, int32_t picIndex, const OvyraEngine::Ref<OvyraEngine::Texture2D>& tex);
  void ClearOldCache(const std::string& charId);
  static void CreateFile(const std::string& path, const std::vector<uint8_t>& bytes);
  static void DeleteFile(const std::string& path);
  OvyraEngine::Routine LoadTextureFromLocal(std::string charId, int32_t picIndex);
  OvyraEngine::Routine DownLoadPlayerPic(std::string charId, int32_t picIndex);
  OvyraEngine::Routine UploadPlayerPic(std::string charId, std::string path);
};

// Shows a player's photo on the UI image of its own object, with the job's default icon
// until the photo is there.
class PhotoComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(PhotoComponent)
 public:
  // The job icons' sprite set; the composition root answers sprites from the game manager.
  static constexpr const char* kIconSet = "UI/Textures/Shared2";
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& set, const std::string& name)>
      getSprite;

  // Fails once the image is gone (after the destroy step).
  void SetPlayerIcon(const std::string& charId, int32_t picIndex, int32_t nJob);
  // A picture file of the device: the picked picture, or a file under the persistent data or
  // temporary cache folder; any other path is logged and the image kept. A size outside
  // 1..kMaxLocalPicSize fails.
  void ShowLocalSelecltPic(const std::string& path, int32_t size);
  static constexpr int32_t kMaxLocalPicSize = 2048;
  static bool IsLocalPicPath(const std::string& path);
  // A null texture fails while the image is there.
  void SetSprite(OvyraEngine::Ref<OvyraEngine::Texture2D> pic);
  // The destroy step; scripts may call it as well.
  void Dispose();

  const std::string& fileName() const { return fileName_; }
  OvyraEngine::Ref<OvyraEngine::Image> image;

 protected:
  void Awake() override;
  void OnDestroy() override { Dispose(); }

 private:
  OvyraEngine::Ref<PhotoControl::DownPicSuccess> Callback();
  std::string fileName_;
};

}  // namespace OvyraExtend
