// The version check's answers (the version service's "|name" and the resource server's
// ResVersion): read the way the start-up chain reads them, into a version list name.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameManager.h"
#include "engine/web/WebRequest.h"

using OvyraExtend::GameManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > GameManager::kVersionAnswerLimit) return 0;  // the request refuses longer answers
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string name = body.empty() ? std::string() : body.substr(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  if (GameManager::IsSafeVersionName(name)) {
    // Safe names are file names inside the cache folder, never a path.
    if (name.size() > GameManager::kVersionNameLimit || name.find('/') != std::string::npos || name == "..")
      __builtin_trap();
  }
  const std::string logged = OvyraEngine::WebRequest::Clip(body, 64);
  if (logged.size() > 64 + 32) __builtin_trap();
  return 0;
}
