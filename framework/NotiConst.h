#pragma once
// Message names of the facade's commands and views.
namespace OvyraExtend {

struct NotiConst {
  static constexpr const char* START_UP = "StartUp";
  static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr const char* DISPATCH_LUA_MESSAGE = "DispatchLuaMessage";
  static constexpr const char* DISPATCH_RAW_MESSAGE = "DispatchRawMessage";
  static constexpr const char* INIT_MANAGERS = "INIT_MAMANGERS";
  static constexpr const char* UNINIT_MANAGERS = "UNINIT_MANAGERS";
  static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
  static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
  static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

}  // namespace OvyraExtend
