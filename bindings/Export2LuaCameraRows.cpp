// "Export2Lua" members of the camera rig, AES texts, the application and scene lighting,
// bit operations, movement, the script RPC's protocols, following and gathering, the device,
// voice messages, the publisher SDK, dispatch, animation components and the fade, in
// registration order.
#include <algorithm>

#include "bindings/Export2LuaRows.h"
#include "engine/Animation.h"
#include "engine/core/Boxed.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Korvalith::KorvalithObject;
using E = Export2Lua;
using ScriptFn = E::ScriptFn;

namespace {

// Adapter: the key bytes go to scripts as a byte array.
Ref<ByteArray> GetAesKey(const std::optional<std::string>& key) {
  std::vector<uint8_t> bytes = E::GetAesKey(key);
  auto out = MakeRef<ByteArray>(static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), out->items.begin());
  return out;
}

// Any script value in slot 1: true for nil or none, else what the member says of the
// object a bridge userdata holds (false for every other value).
int IsNullOf(lua_State* L) {
  bool isNull = lua_isnoneornil(L, 1);
  if (!isNull && lua_isuserdata(L, 1)) isNull = E::IsNull(KorvalithObject::checkVar(L, 1).Get());
  lua_pushboolean(L, isNull);
  return 1;
}

constexpr Kit::MemberDecl kRows[] = {
    Kit::Fn<&E::PlayCameraAnima>("PlayCameraAnima"),
    Kit::Fn<&E::PlayRootCameraAnima>("PlayRootCameraAnima"),
    Kit::Fn<&E::LockCameraTarget>("LockCameraTarget"),
    Kit::Fn<&E::ResetCameraToPlayer>("ResetCameraToPlayer"),
    Kit::Fn<&GetAesKey>("GetAesKey"),
    Kit::Fn<&E::EncryptAes>("EncryptAes"),
    Kit::Fn<&E::DecryptAes>("DecryptAes"),
    Kit::Fn<&E::SetCameraRotY>("SetCameraRotY"),
    Kit::Fn<&E::SetCameraRootOffY>("SetCameraRootOffY"),
    Kit::Fn<&E::ApplicationQuit>("ApplicationQuit"),
    Kit::Fn<&E::UnloadCurScene>("UnloadCurScene"),
    Kit::Fn<&E::AndOperation>("AndOperation"),
    Kit::Fn<&E::OrOperation>("OrOperation"),
    Kit::Fn<&E::PathTo>("PathTo"),
    Kit::Fn<&E::GetGateGlobalId>("GetGateGlobalId"),
    Kit::Fn<&E::SetGateState>("SetGateState"),
    Kit::Fn<&E::AddPackProtocol>("AddPackProtocol"),
    Kit::Fn<&E::AddUnPackProtocol>("AddUnPackProtocol"),
    Kit::Fn<&E::SetPackName>("SetPackName"),
    Kit::Fn<&E::SetUnPackName>("SetUnPackName"),
    Kit::Fn<&E::GetSceneTimeName>("GetSceneTimeName"),
    Kit::Fn<&E::GetUnpackKey>("GetUnpackKey"),
    Kit::Fn<&E::GetPackKey>("GetPackKey"),
    Kit::Fn<&E::SetMonDieNofity>("SetMonDieNofity"),
    Kit::Fn<&E::IsSceneTimeNight>("IsSceneTimeNight"),
    Kit::Fn<&E::SetSceneBrightness>("SetSceneBrightness"),
    Kit::Fn<&E::GetSceneBrightness>("GetSceneBrightness"),
    Kit::Fn<&E::SetWeahterChange>("SetWeahterChange"),
    Kit::Fn<&E::SetSceneLight>("SetSceneLight"),
    Kit::Fn<&E::SetSceneWeather>("SetSceneWeather"),
    Kit::Fn<&E::SetUISceneLightParm>("SetUISceneLightParm"),
    Kit::Fn<&E::SetUISceneLightParmLerp>("SetUISceneLightParmLerp"),
    Kit::Fn<&E::SetSceneShadowCamera>("SetSceneShadowCamera"),
    Kit::Fn<&E::LuaLoadComplete>("LuaLoadComplete"),
    Kit::Fn<&E::StopMove>("StopMove"),
    Kit::Fn<&E::StopPathing>("StopPathing"),
    Kit::Fn<&E::GetPathReason>("GetPathReason"),
    Kit::Fn<&E::ActorSay>("ActorSay"),
    Kit::Fn<&E::GetCurrentFollowPlayerName>("GetCurrentFollowPlayerName"),
    Kit::Fn<&E::SetFollowPlayer>("SetFollowPlayer"),
    Kit::Fn<&E::SetFollowActor>("SetFollowActor"),
    Kit::Fn<&E::SetFollowPlayerPos>("SetFollowPlayerPos"),
    Kit::Fn<&E::CancelFollowPlayer>("CancelFollowPlayer"),
    Kit::Fn<&E::StartDig>("StartDig"),
    Kit::Fn<&E::StartCollect>("StartCollect"),
    Kit::Fn<&E::IsInFightState>("IsInFightState"),
    Kit::Fn<&E::CopyText>("CopyText"),
    Kit::Fn<&E::LaunchRecord>("LaunchRecord"),
    Kit::Fn<&E::StopRecord>("StopRecord"),
    Kit::Fn<&E::QueueVoicePlay>("QueueVoicePlay"),
    Kit::Fn<&E::DequeueVoicePlay>("DequeueVoicePlay"),
    Kit::Fn<&E::RegisteVoiceRecordBegin>("RegisteVoiceRecordBegin"),
    Kit::Fn<&E::RegisteVoiceRecordEnd>("RegisteVoiceRecordEnd"),
    Kit::Fn<&E::RegisteVoiceStateChanged>("RegisteVoiceStateChanged"),
    Kit::Fn<&E::RegisteVoiceRecognitonEnd>("RegisteVoiceRecognitonEnd"),
    Kit::Fn<&E::RegisteAutoFight>("RegisteAutoFight"),
    Kit::Fn<&E::RegisteIdleAutoFight>("RegisteIdleAutoFight"),
    Kit::Fn<&E::RegisteAutoDoAction>("RegisteAutoDoAction"),
    Kit::Fn<&E::SetVoiceUploadURL>("SetVoiceUploadURL"),
    Kit::Fn<&E::SetVoiceDownloadURL>("SetVoiceDownloadURL"),
    Kit::Fn<&E::SetVoiceServerId>("SetVoiceServerId"),
    Kit::Fn<&E::GetVersion>("GetVersion"),
    Kit::Fn<&E::SetVoiceRecognitionAPIId>("SetVoiceRecognitionAPIId"),
    Kit::Fn<&E::SetVoiceRecognitionAPIKey>("SetVoiceRecognitionAPIKey"),
    Kit::Fn<&E::SetVoiceRecognitionSecretKey>("SetVoiceRecognitionSecretKey"),
    Kit::Fn<&E::SDKAddInitSucHandle>("SDKAddInitSucHandle"),
    Kit::Fn<&E::SDKRealNameFuncCheck>("SDKRealNameFuncCheck"),
    Kit::Fn<&E::SDKAddLoginSucHandle>("SDKAddLoginSucHandle"),
    Kit::Fn<&E::SDKAddSwitchSucHandle>("SDKAddSwitchSucHandle"),
    Kit::Fn<&E::SDKAddLogoutHandle>("SDKAddLogoutHandle"),
    Kit::Fn<&E::SDKAddPaySucHandle>("SDKAddPaySucHandle"),
    Kit::Fn<&E::SDKLogin>("SDKLogin"),
    Kit::Fn<&E::SDKLogout>("SDKLogout"),
    Kit::Fn<&E::SDKExit>("SDKExit"),
    Kit::Fn<&E::SDKLogSelectServer>("SDKLogSelectServer"),
    Kit::Fn<&E::SDKLog>("SDKLog"),
    Kit::Fn<&E::SDKLogWithExt>("SDKLogWithExt"),
    Kit::Fn<&E::NewAdSDKLog>("NewAdSDKLog"),
    Kit::Fn<&E::ClearNotificationById>("ClearNotificationById"),
    Kit::Fn<&E::ClearAllLocalNotifications>("ClearAllLocalNotifications"),
    Kit::RawFn("IsNull", &Export2LuaAdapter<&IsNullOf>, Kit::Side::Static),
    Kit::Fn<&E::StartFish>("StartFish"),
    Kit::Fn<&E::StopFish>("StopFish"),
    Kit::Fn<&E::SetNextFishAct>("SetNextFishAct"),
    Kit::Fn<&E::SetFuncType>("SetFuncType"),
    Kit::Fn<&E::StopDispatch>("StopDispatch"),
    Kit::Fn<&E::StartDispatch>("StartDispatch"),
    Kit::Fn<&E::Rig>("Rig"),
    Kit::Fn<&E::AFRigLogWithJson>("AFRigLogWithJson"),
    Kit::Fn<&E::SDKAddOnPermissionSucHandle>("SDKAddOnPermissionSucHandle"),
    Kit::Fn<&E::requestPermission>("requestPermission"),
    Kit::Fn<&E::IsIOSZhiGou>("IsIOSZhiGou"),
    Kit::Fn<&E::getAvatar>("getAvatar"),
    Kit::Fn<&E::PlayerSelectPicCallBack>("PlayerSelectPicCallBack"),
    Kit::Fn<&E::RigGuide>("RigGuide"),
    Kit::Fn<&E::PlayAnima>("PlayAnima"),
    Kit::Fn<&E::RePlayAnimation>("RePlayAnimation"),
    Kit::Fn<&E::GetAnimationState>("GetAnimationState"),
    Kit::Fn<Kit::Sig<void(float, ScriptFn)>::Of<&E::FadeIn>, Kit::Sig<void(float)>::Of<&E::FadeIn>>("FadeIn"),
    Kit::Fn<Kit::Sig<void(float, ScriptFn)>::Of<&E::FadeOut>, Kit::Sig<void(float)>::Of<&E::FadeOut>>("FadeOut"),
};

}  // namespace

const std::span<const Kit::MemberDecl> kExport2LuaCameraRows{kRows};

}  // namespace OvyraExtend
