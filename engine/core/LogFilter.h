#pragma once
// The logger's type filter: a message goes out (printed and to the handlers) when it is an
// Exception or its type number is at most the filter's. Log, the default, passes all.
#include "engine/core/Log.h"

namespace OvyraEngine::LogFilter {

void Set(LogType filter);
LogType Get();

}  // namespace OvyraEngine::LogFilter
