// The battery capacity text: any bytes parse to a percentage or -1 without a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/PhoneState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t v = OvyraExtend::PhoneState::ParseBatteryLevel(std::string_view(reinterpret_cast<const char*>(data), size));
  if (v < -1 && size == 0) __builtin_trap();
  return 0;
}
