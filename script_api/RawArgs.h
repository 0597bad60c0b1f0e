#pragma once
// Argument readers of the raw functions: lenient ones (another type reads as nothing) and
// validating ones, whose failure RawCall raises as a script argument error once the C++
// frames are gone.
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Exception.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend::RawArgs {

struct ArgError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A text or a number (as its text); nothing otherwise.
inline std::optional<std::string> Text(lua_State* L, int p) {
  const int t = lua_type(L, p);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return std::nullopt;
  size_t n = 0;
  lua_pushvalue(L, p);  // a number converts on a copy, not in its slot
  const char* s = lua_tolstring(L, -1, &n);
  std::string out(s, n);
  lua_pop(L, 1);
  return out;
}

// A number as the script VM converts it to an integer: truncated, wrapped to 32 bits; 0 for
// anything else.
inline uint32_t U32(lua_State* L, int p) {
  const double d = lua_tonumber(L, p);
  if (!std::isfinite(d)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(d), 4294967296.0)));
}

template <class T>
T Check(lua_State* L, int p) {
  T v{};
  try {
    Korvalith::KorvalithObject::checkType(L, p, v);
  } catch (const std::exception& e) {
    throw ArgError(OvyraEngine::ExceptionText(e));
  }
  return v;
}

// The body's results; an ArgError from it becomes a script error.
template <class F>
int RawCall(lua_State* L, F&& body) {
  std::string message;
  try {
    return body(L);
  } catch (const ArgError& e) {
    message = e.what();
  }
  lua_pushlstring(L, message.data(), message.size());
  message = std::string();
  return lua_error(L);
}

}  // namespace OvyraExtend::RawArgs
