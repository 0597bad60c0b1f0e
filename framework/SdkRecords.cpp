/*
 * Turns payment and role records into JSON text or positional value lists. The JSON side builds
 * one string field by field, decoding text values from UTF-8 and writing them back as printable
 * ASCII. The list side first writes defaults into the caller's record and then parses the one text
 * that travels as an integer, so a record encoded to JSON afterwards shows those defaults instead
 * of null.
 */
#include "framework/SdkRecords.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Exception.h"

namespace OvyraExtend {
namespace SdkRecords {
namespace {

// Writes one UTF-16 unit as a six-character escape; the mask holds it to four hex digits, so text
// and terminator fit in the buffer.
void AppendUnit(std::string& out, uint32_t unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
  out += buf;
}

// Decodes one UTF-8 sequence at s[i]; a malformed one reads as U+FFFD and one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xE4 shifted right by four is 14, so three bytes. A stray
  // continuation byte such as 0x80 matches no case and gets 0.
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // The smallest value each length may carry, which rejects overlong forms: C1 81 would decode to
  // 0x41, below 0x80.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

void Key(std::string& out, const char* key) {
  // Relies on the caller having started the text with one brace: a length of 1 means no field is
  // written yet, so no comma.
  out += out.size() > 1 ? ",\"" : "\"";
  out += key;
  out += "\":";
}
void Field(std::string& out, const char* key, int32_t v) {
  Key(out, key);
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void Field(std::string& out, const char* key, const SdkText& v) {
  Key(out, key);
  AppendJsonText(out, v);
}

int32_t ParseOrThrow(const std::string& text, const char* field) {
  auto v = ParseDecimal(text);
  if (!v) throw OvyraEngine::ArgumentException(std::string(field) + " is not a decimal number");
  return *v;
}

}  // namespace

void AppendJsonText(std::string& out, const SdkText& s) {
  if (!s) {
    out += "null";
    return;
  }
  out += '"';
  std::string_view v = *s;
  for (size_t i = 0; i < v.size();) {
    uint32_t cp = NextCodePoint(v, i);
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp >= 32 && cp <= 126) {
      out += static_cast<char>(cp);
    } else if (cp > 0xFFFF) {
      // A JSON escape holds 16 bits, so higher code points go out as a surrogate pair. U+1F600
      // leaves 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give de00.
      cp -= 0x10000;
      AppendUnit(out, 0xD800 + (cp >> 10));
      AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
  }
  out += '"';
}

std::string EncodePayJson(const PayParams& p) {
  std::string out = "{";
  out.reserve(256);
  Field(out, "buyNum", p.buyNum);
  Field(out, "coinNum", p.coinNum);
  Field(out, "extData", p.extData);
  Field(out, "price", p.price);
  Field(out, "productId", p.productId);
  Field(out, "productName", p.productName);
  Field(out, "productDesc", p.productDesc);
  Field(out, "roleId", p.roleId);
  Field(out, "roleName", p.roleName);
  Field(out, "roleLevel", p.roleLevel);
  Field(out, "serverId", p.serverId);
  Field(out, "serverName", p.serverName);
  Field(out, "vip", p.vip);
  Field(out, "orderNo", p.orderNo);
  Field(out, "orderName", p.orderName);
  Field(out, "notifyUrl", p.notifyUrl);
  out += '}';
  return out;
}

std::string EncodeRoleJson(const ExtraGameData& d) {
  std::string out = "{";
  out.reserve(192);
  Field(out, "dataType", d.dataType);
  Field(out, "roleId", d.roleId);
  Field(out, "roleName", d.roleName);
  Field(out, "roleLevel", d.roleLevel);
  Field(out, "serverId", d.serverId);
  Field(out, "serverName", d.serverName);
  Field(out, "coinNum", d.coinNum);
  Field(out, "roleCreateTime", d.roleCreateTime);
  Field(out, "roleLevelUpTime", d.roleLevelUpTime);
  Field(out, "vip", d.vip);
  out += '}';
  return out;
}

std::vector<SdkValue> PayValues(PayParams& p) {
  // Only null becomes "0". An empty serverId is kept and makes the parse below throw.
  if (!p.serverId) p.serverId = "0";
  int32_t server = ParseOrThrow(*p.serverId, "serverId");
  // Null texts travel as empty ones in the list, without changing the record.
  auto t = [](const SdkText& s) { return SdkValue(s.value_or(std::string())); };
  return {p.buyNum,        p.coinNum,      p.price,   p.vip,       t(p.extData),   t(p.notifyUrl),
          t(p.productId),  t(p.productName), t(p.productDesc), t(p.roleId), t(p.roleName), p.roleLevel,
          server,          t(p.serverName), t(p.orderNo), t(p.orderName), p.currencyType};
}

std::vector<SdkValue> RoleValues(ExtraGameData& d) {
  if (!d.roleLevel) d.roleLevel = "0";
  if (!d.roleId) d.roleId = "0";
  if (!d.roleName) d.roleName = "";
  if (!d.serverName) d.serverName = "";
  if (!d.roleCreateTime) d.roleCreateTime = "0";
  if (!d.roleLevelUpTime) d.roleLevelUpTime = "0";
  int32_t level = ParseOrThrow(*d.roleLevel, "roleLevel");
  return {d.dataType,  d.coinNum,           *d.roleId,           *d.roleName, level,      d.serverId,
          *d.serverName, *d.roleCreateTime, *d.roleLevelUpTime, d.vip,       d.extension};
}

std::optional<int32_t> ParseDecimal(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // from_chars takes a minus but no plus, so the plus is dropped here; requiring a digit after it
  // stops "+-5" from passing as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  }
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Both checks are needed: 2147483648 sets the error code, while "12a" parses as 12 and is caught
  // because the pointer stops before the end.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string MakeExtData(std::string_view serverId, std::string_view roleId, std::string_view roleName) {
  std::string s;
  s.reserve(serverId.size() + roleId.size() + roleName.size() + 2);
  s.append(serverId).append("|").append(roleId).append("|").append(roleName);
  return s;
}

}  // namespace SdkRecords
}  // namespace OvyraExtend
