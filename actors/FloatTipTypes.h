#pragma once
// Kinds and digit styles of the floating combat tips that actors raise.
#include <cstdint>

namespace OvyraExtend {

enum class FloatTipType : int32_t {
  eExp = 0,
  eBaoji = 1,
  eShanbi = 2,
  eNum = 3,
  eRecover = 4,
  eBeiBaoji = 5,
  eBeiShanghai = 6,
  eXiShou = 7,
  eFireSkill = 8,
  eWuJiang = 9,
  eCostHuDun = 10,
  eInvincible = 11,
};

enum class NumTextType : int32_t { eRed = 0, eBlue = 1, eGreen = 2, eYellow = 3, eDeepYellow = 4, ePurple = 15 };

enum class DamageSource : int32_t { eStruck = 0, eDebuff = 1, eFanShang = 2 };

}  // namespace OvyraExtend
