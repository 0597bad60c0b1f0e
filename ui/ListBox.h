#pragma once
// The list box's settings shared by every instance; the quality level sets them.
namespace OvyraExtend {

class ListBox {
 public:
  // Items are built at creation instead of spread over frames.
  static inline bool bShowListOnCreate = false;
  // Seconds between the creation steps of a list built over frames.
  static inline float nListBoxStaticBreakTime = 5;
};

}  // namespace OvyraExtend
