/*
 * Declares a quality Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class QualityManager : public Manager {
  OVYRA_TYPE(QualityManager)
};

}  // namespace OvyraExtend
