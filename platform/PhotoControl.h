#pragma once
// The photo control: for now only where the picked avatar's path is kept.
#include <string>

namespace OvyraExtend {

class PhotoControl {
 public:
  static PhotoControl* Instance() {
    static auto* p = new PhotoControl();
    return p;
  }
  std::string sSelectAvatrPath;
};

}  // namespace OvyraExtend
