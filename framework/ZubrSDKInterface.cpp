#include "framework/ZubrSDKInterface.h"

#include "framework/SystemDefine.h"

namespace OvyraExtend {
namespace {
std::unique_ptr<ZubrSDKInterface>& Current() {
  static auto* p = new std::unique_ptr<ZubrSDKInterface>();
  return *p;
}
}  // namespace

ZubrSDKInterface* ZubrSDKInterface::Instance() {
  auto& c = Current();
  if (!c) c = std::make_unique<ZubrSDKAndroid>();
  return c.get();
}

void ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface> edition) { Current() = std::move(edition); }

std::string ZubrSDKInterface::GetGameCustomParam(const std::string& key) {
  auto it = SystemDefine::sdkCustomParams.find(key);
  return it == SystemDefine::sdkCustomParams.end() ? std::string() : it->second;
}

}  // namespace OvyraExtend
