#include "actors/TriggerInfo.h"

#include <charconv>
#include <cmath>

#include "app/framework/Util.h"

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
