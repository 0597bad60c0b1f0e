#pragma once
// The logger's type filter: a message goes out (printed and to the handlers) when it is an
// Exception or its type number is at most the filter's. Log, the default, passes all.
#include "engine/core/Log.h"

namespace OvyraEngine::LogFilter {

void Set(LogType filter);
LogType Get();
// Whether a message of this type now would be printed or reach a handler: a hot path need
// not build a text that nobody gets.
bool Heard(LogType type);

}  // namespace OvyraEngine::LogFilter
