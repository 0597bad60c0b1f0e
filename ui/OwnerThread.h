#pragma once
// The thread that owns the UI's class-wide values (the list statics, the rich text's font,
// formats and loader): the first to check, which is start-up's.
#include <thread>

namespace OvyraExtend {

inline bool OnUIThread() {
  static const std::thread::id owner = std::this_thread::get_id();
  return std::this_thread::get_id() == owner;
}

}  // namespace OvyraExtend
