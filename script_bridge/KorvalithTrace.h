#pragma once
// The trace names of bound functions in failure texts. Registration only notes each class's
// tables; a function's name is looked up there the first time it fails, then kept.
#include <string>

struct lua_State;

namespace Korvalith {

// Notes the class `name` (its script name) whose static and instance tables stand at those
// stack indices.
void NoteTraceClass(lua_State* L, const std::string& name, int statics, int instance);

}  // namespace Korvalith
