/*
 * Declares a task Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class TaskMgr : public Manager {
  OVYRA_TYPE(TaskMgr)
};

}  // namespace OvyraExtend
