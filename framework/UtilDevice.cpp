// Util: device, network, build and clock services, digests and short texts.
#include "framework/UtilDevice.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <memory>

#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "framework/ZubrSDKInterface.h"
#include "engine/Application.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "native/core/Digest.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// ===== Detail

namespace UtilDetail {

std::vector<NetInterface> ListInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) throw IOException(std::string("cannot list network interfaces: ") + std::strerror(errno));
  std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> guard(list, freeifaddrs);
  std::vector<NetInterface> out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    size_t n = std::min<size_t>(ll->sll_halen, sizeof(ll->sll_addr));
    out.push_back({a->ifa_name ? a->ifa_name : "", std::vector<uint8_t>(ll->sll_addr, ll->sll_addr + n)});
  }
  return out;
}

std::string PhysicalAddressText(const std::vector<uint8_t>& address) {
  bool any = false;
  std::string s;
  for (uint8_t b : address) {
    any = any || b != 0;
    s += fmt::format("{:02X}", b);
  }
  return any ? s : std::string();
}

std::string PickPhysicalAddress(const std::vector<NetInterface>& list) {
  // "en0" or not, the first interface that has an address ends the search.
  for (const auto& nic : list)
    if (std::string text = PhysicalAddressText(nic.address); !text.empty()) return text;
  return {};
}

int64_t RoundSecondsHalfEven(int64_t unixMs) {
  int64_t q = unixMs / 1000, r = unixMs % 1000;
  if (r < 0) {
    q -= 1;
    r += 1000;
  }
  if (r > 500 || (r == 500 && (q & 1) != 0)) q += 1;
  return q;
}

}  // namespace UtilDetail

namespace {

std::string FileError(const std::string& path, int err) {
  if (err == ENOENT) return "Could not find file '" + path + "'";
  return std::string(std::strerror(err)) + " : '" + path + "'";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every occurrence, left to right, without looking again at what was joined.
std::string RemoveAll(std::string_view s, std::string_view what) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, what.size()) == what) {
      i += what.size();
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

int64_t ParseInt64(std::string_view part, std::string_view whole) {
  std::string_view t = Trim(part);
  bool neg = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) throw FormatException("IpToLong: '" + std::string(whole) + "' has a part that is not a number");
  uint64_t v = 0;
  const uint64_t limit = neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (char c : t) {
    if (c < '0' || c > '9') throw FormatException("IpToLong: '" + std::string(whole) + "' has a part that is not a number");
    uint64_t d = static_cast<uint64_t>(c - '0');
    if (v > (limit - d) / 10) throw OverflowException("IpToLong: a part of '" + std::string(whole) + "' is too large");
    v = v * 10 + d;
  }
  return neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::string DeviceText(const char* method) {
  return Util::deviceHooks.deviceText ? Util::deviceHooks.deviceText(method) : std::string();
}

}  // namespace

// ===== Clock

uint64_t Util::GetNow() {
  int64_t ms = Clock::Get().UnixMs();
  return ms <= 0 ? 0 : static_cast<uint64_t>(ms / 1000);
}

int64_t Util::GetTimeStamp() { return UtilDetail::RoundSecondsHalfEven(Clock::Get().UnixMs()); }

float Util::GetTime() { return Time::unscaledDeltaTime(); }

// ===== Network and host

bool Util::NetAvailable() { return Application::internetReachability() != NetworkReachability::NotReachable; }

bool Util::IsWifi() {
  return Application::internetReachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
}

int Util::GetNetInfo() {
  switch (Application::internetReachability()) {
    case NetworkReachability::ReachableViaCarrierDataNetwork: return 0;
    case NetworkReachability::ReachableViaLocalAreaNetwork: return 1;
    default: return 2;
  }
}

std::string Util::GetNetStr() { return netStr[GetNetInfo()]; }

std::string Util::GetIpAddress() {
  char host[256] = {};
  if (gethostname(host, sizeof(host) - 1) != 0)
    throw IOException(std::string("GetIpAddress: no host name: ") + std::strerror(errno));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (int rc = getaddrinfo(host, nullptr, &hints, &res); rc != 0)
    throw IOException(std::string("GetIpAddress: cannot resolve '") + host + "': " + gai_strerror(rc));
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> guard(res, freeaddrinfo);
  std::vector<std::string> addresses;
  for (addrinfo* a = res; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* src = a->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    if (!inet_ntop(a->ai_family, src, text, sizeof(text))) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
  }
  if (addresses.size() < 3)
    throw IndexOutOfRangeException("GetIpAddress: the host name resolves to " + std::to_string(addresses.size()) +
                                   " addresses, the third is asked");
  return addresses[2];
}

std::string Util::GetMac() {
  AssertOwnerThread();
  if (!physicalAddress.empty()) return physicalAddress;
  std::string found;
  try {
    found = UtilDetail::PickPhysicalAddress(UtilDetail::ListInterfaces());
  } catch (const std::exception& e) {
    Debug::Log(e.what());
  }
  physicalAddress = found.empty() ? "notfound" : found;
  return physicalAddress;
}

// ===== Device

std::string Util::GetOsVer() { return SystemInfo::operatingSystem(); }
std::string Util::GetDeviceName() { return SystemInfo::deviceName(); }

std::string Util::GetDeviceModelName() {
  if (Util::deviceHooks.isEmulator && Util::deviceHooks.isEmulator()) return "Simulate";
  return SystemInfo::deviceModel();
}

int Util::GetDeviceType() { return static_cast<int>(SystemInfo::deviceType()); }
std::string Util::GetDeviceCpu() { return SystemInfo::processorType(); }
std::string Util::GetDeviceId() { return SystemInfo::deviceUniqueIdentifier(); }

std::string Util::GetPhoneNum() { return DeviceText("getPhoneNumber"); }
std::string Util::GetPhoneImei() { return DeviceText("getImei"); }
std::string Util::GetCountryCode() { return DeviceText("getCountryCode"); }

std::string Util::GetDeviceOperators() {
  return DeviceText("getNetworkOperatorName");
}

// ===== Build configuration

bool Util::IsHaiWai() { return SystemDefine::bHaiWai; }
int Util::GetPkgCountyCode() { return SystemDefine::ePkgCountyCode; }
int64_t Util::GetVersion() { return SystemDefine::version; }
bool Util::UsingSDK() { return SystemDefine::usingSdk; }
bool Util::HasAndroidLiuhai() { return SystemDefine::bLiuhaiPing; }
std::string Util::GetIOSAppID() { return SystemDefine::IOSAppId; }
// The secret belongs to the iOS publisher SDK's exchange; no other build hands it out.
std::string Util::GetIOSAppClientSecret() {
#if defined(OVYRA_IOS_BUILD)
  return SystemDefine::IOSAppClientSecret;
#else
  return {};
#endif
}

// ===== Publisher SDK

std::string Util::GetGameCustomParam(const std::string& key) {
  return ZubrSDKInterface::Instance()->GetGameCustomParam(key);
}

std::string Util::GetUniteSPID() { return GetGameCustomParam(SystemParamDefine::sUniteSPID); }

std::string Util::GetSpeRes() {
  AssertOwnerThread();
  if (!sSpeRes) sSpeRes = GetGameCustomParam(SystemParamDefine::sSpeResKey);
  return *sSpeRes;
}

std::string Util::GetChannel() {
  if (!SystemDefine::usingSdk) return SystemDefine::sDefaultChanel;
  std::string spid = ZubrSDKInterface::Instance()->GetSpId();
  std::string manifest = deviceHooks.manifestText ? deviceHooks.manifestText("SPID", spid) : std::string();
  if (!manifest.empty()) spid = manifest;
  return spid.empty() ? SystemDefine::sDefaultChanel : spid;
}

// ===== Digests

std::string Util::md5(std::string_view text) { return OvyraNative::MD5Hex(text); }

std::string Util::md5file(const std::string& path) {
  std::string real;
  try {
    real = ReadablePath(path);
  } catch (const Exception& e) {
    throw Exception(std::string("md5file() fail, error:") + e.what());
  }
  int err = 0;
  auto hex = OvyraNative::MD5FileHex(real, err);
  if (!hex) throw Exception("md5file() fail, error:" + (err ? FileError(path, err) : "MD5 is not available"));
  return *hex;
}

std::string Util::GetMD5Str(std::string_view text) {
  std::string hex = OvyraNative::MD5Hex(Trim(text));
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

// ===== Text and numbers

Color Util::HexToColor(std::string_view hex) {
  std::string s = RemoveAll(RemoveAll(hex, "0x"), "#");
  auto byteAt = [&](size_t i) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) throw FormatException("HexToColor: '" + std::string(hex) + "' is not a hex colour");
    return static_cast<float>(hi * 16 + lo) / 255.0f;
  };
  if (s.size() < 6) throw FormatException("HexToColor: '" + std::string(hex) + "' has fewer than six digits");
  float r = byteAt(0), g = byteAt(2), b = byteAt(4);
  float a = s.size() == 8 ? byteAt(6) : 1.0f;
  return Color(r, g, b, a);
}

std::string Util::BuildWaveNameString(int id) {
  if (id < 0 || id > 99999)
    throw ArgumentOutOfRangeException("BuildWaveNameString: id " + std::to_string(id) + " is outside 0..99999");
  return fmt::format("{:05d}.wav", id);
}

std::string Util::BuildMinuteSecondsString(int seconds) {
  if (seconds < 0)
    throw ArgumentOutOfRangeException("BuildMinuteSecondsString: " + std::to_string(seconds) + " seconds");
  int minutes = seconds < 6000 ? seconds / 60 : 99;
  return fmt::format("{:02d}:{:02d}", minutes, seconds % 60);
}

int32_t Util::Int(const Ref<Object>& value) {
  if (!value) return 0;
  return Unbox<int32_t>(Convert::ChangeType(value, TypeOf<int32_t>()));
}

int64_t Util::Long(const Ref<Object>& value) {
  if (!value) return 0;
  return Unbox<int64_t>(Convert::ChangeType(value, TypeOf<int64_t>()));
}

float Util::Float(const Ref<Object>& value) {
  if (!value) return 0;
  float f = Unbox<float>(Convert::ChangeType(value, TypeOf<float>()));
  // nearbyint rounds half to even in the default rounding mode.
  return static_cast<float>(std::nearbyint(static_cast<double>(f) * 100.0) / 100.0);
}

int Util::Random(int min, int max) { return OvyraEngine::Random::Range(min, max); }
float Util::Random(float min, float max) { return OvyraEngine::Random::Range(min, max); }

std::string Util::Uid(std::string_view text) {
  size_t p = text.rfind('_');
  return std::string(p == std::string_view::npos ? text : text.substr(p + 1));
}

namespace {

// Whether p is root or below it; both canonical.
bool Under(const std::filesystem::path& p, const std::filesystem::path& root) {
  if (root.empty()) return false;
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  // A trailing separator of the root reads as one empty last element.
  return r == root.end() || (std::next(r) == root.end() && r->empty());
}

std::filesystem::path Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? std::filesystem::path() : p;
}

}  // namespace

std::string Util::ReadablePath(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw UnauthorizedAccessException("the path has a NUL character in it");
  std::filesystem::path real = Canonical(path);
  std::vector<std::filesystem::path> roots{Canonical(Application::dataPath()),
                                           Canonical(Application::persistentDataPath())};
  if (std::string picked = pickedImagePath ? pickedImagePath() : std::string(); !picked.empty())
    roots.push_back(Canonical(std::filesystem::path(picked).parent_path().string()));
  if (!real.empty())
    for (const auto& root : roots)
      if (Under(real, root)) return real.string();
  throw UnauthorizedAccessException("Access to the path '" + path + "' is denied: it is outside the client's folders");
}

std::string Util::GetFileText(const std::string& requested) {
  const std::string path = ReadablePath(requested);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    if (errno == ENOENT) throw FileNotFoundException(FileError(path, errno));
    throw IOException(FileError(path, errno));
  }
  std::string text;
  char buf[64 * 1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) throw IOException(FileError(path, errno ? errno : EIO));
  return text;
}

int64_t Util::IpToLong(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() < 4)
    throw IndexOutOfRangeException("IpToLong: '" + std::string(text) + "' has fewer than four parts");
  uint64_t a = static_cast<uint64_t>(ParseInt64(parts[0], text)), b = static_cast<uint64_t>(ParseInt64(parts[1], text)),
           c = static_cast<uint64_t>(ParseInt64(parts[2], text)), d = static_cast<uint64_t>(ParseInt64(parts[3], text));
  return static_cast<int64_t>((a << 24) | (b << 16) | (c << 8) | d);
}

}  // namespace OvyraExtend
