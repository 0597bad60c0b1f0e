#include "actors/TriggerInfo.h"

#include <charconv>
#include <cmath>

#include "app/framework/Util.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Vector2;

void TriggerInfo::SetRect(float fPosX, float fPosZ, float fWidth, float fHeight) {
  center = Vector2(std::trunc(fPosX), std::trunc(fPosZ));
  extent = Vector2(std::ceil(fWidth * 0.5f), std::ceil(fHeight * 0.5f));
  max = Vector2(center.x + extent.x, center.y + extent.y);
  min = Vector2(center.x - extent.x, center.y - extent.y);
}

void TriggerInfo::SetData(std::string data) {
  sData = std::move(data);
  datas.clear();
  dataType = -1;
  if (sData.empty()) return;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = sData.find(';', start);
    parts.push_back(sData.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  const std::string& head = parts[0];
  int32_t v = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
  if (ec == std::errc() && end == head.data() + head.size()) dataType = v;
  datas.assign(parts.begin() + 1, parts.end());
  if (dataType == 4) SetJump();
}

namespace {
// A data value as a number; 0, reported through ok, when it is not one.
double DataNumber(const std::string& s, bool& ok) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Beyond a float's range counts as unreadable: the points are floats.
  if (ec != std::errc() || end != s.data() + s.size() || !(std::fabs(v) <= 3.0e38)) {
    ok = false;
    return 0;
  }
  return v;
}
int32_t Truncated(double v) {
  if (!(std::fabs(v) < 2147483648.0)) return 0;
  return static_cast<int32_t>(std::trunc(v));
}
}  // namespace

void TriggerInfo::SetJump() {
  constexpr size_t kJumpValues = 14;
  bool ok = datas.size() >= kJumpValues;
  auto value = [&](size_t i) { return i < datas.size() ? DataNumber(datas[i], ok) : 0.0; };
  destPos.assign(3, OvyraEngine::Vector3());
  posSize = 3;
  for (size_t p = 0; p < 3; ++p) {
    OvyraEngine::Vector3 v(static_cast<float>(value(p * 3)), static_cast<float>(value(p * 3 + 1)),
                           static_cast<float>(value(p * 3 + 2)));
    destPos[p] = v;
    if (posSize == 3 && Util::IsZero(v.x, v.y, v.z)) posSize = static_cast<uint8_t>(p);
  }
  for (size_t p = posSize; p < 3; ++p) destPos[p] = OvyraEngine::Vector3();
  lastDestPos = posSize > 0 ? Vector2(destPos[posSize - 1].x, destPos[posSize - 1].z) : Vector2();
  for (size_t k = 0; k < 3; ++k) {
    int32_t up = Truncated(value(9 + k));
    tJumpUpIndex[k] = up == 0 ? 1 : up;
  }
  fromArea = Truncated(value(12));
  destArea = Truncated(value(13));
  // A short or unreadable row still loads; its missing values count as 0.
  if (!ok)
    OvyraEngine::Debug::LogError(OvyraEngine::Format(
        "sceneTrigger {0}: a jump trigger needs 14 numbers after its type, its data is \"{1}\"", nId, sData));
}

bool TriggerInfo::Contains(OvyraEngine::Vector3 p) const {
  return min.x <= p.x && p.x <= max.x && min.y <= p.z && p.z <= max.y;
}

bool TriggerInfo::Intersect(Vector2 s, Vector2 e) const {
  auto inside = [&](Vector2 q) { return min.x <= q.x && q.x <= max.x && min.y <= q.y && q.y <= max.y; };
  if (inside(s) || inside(e)) return true;
  // Local corners, so concurrent tests cannot disturb each other.
  const Vector2 corners[2] = {min, max};
  for (int i = 0; i < 2; ++i) {
    Vector2 c = corners[i], o = corners[1 - i];
    if (Util::LineIntersect(s, e, c, Vector2(c.x, o.y))) return true;
    if (Util::LineIntersect(s, e, c, Vector2(o.x, c.y))) return true;
  }
  return false;
}

}  // namespace OvyraExtend
