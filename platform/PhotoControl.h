#pragma once
// The photo control keeps the path of the avatar picture the player picked.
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
