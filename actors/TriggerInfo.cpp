/*
 * Turns the raw columns of a trigger row into a ground rectangle, a type number and, for jumps,
 * landing points and areas. SetData must run before SetJumpData, which reads the pieces it split
 * off, and SetRect before Contains or Intersect, which read only the corners. In the rectangle's
 * Vector2 values, y holds the scene z.
 */
#include "actors/TriggerInfo.h"

#include <charconv>
#include <cmath>

#include "framework/Util.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Vector2;

void TriggerInfo::SetRect(float fPosX, float fPosZ, float fWidth, float fHeight) {
  // The centre is cut toward zero and the half size rounded up, so corners fall on whole numbers:
  // position 10.7 with width 5 gives centre 10, half size 3 and a span from 7 to 13.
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
  // Empty pieces are kept so that positions hold: "4;;7" gives type 4 and the pieces "" and "7".
  // The last piece is stored before the loop ends, so parts[0] exists.
  while (true) {
    size_t p = sData.find(';', start);
    parts.push_back(sData.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  const std::string& head = parts[0];
  int32_t v = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
  // The number must fill the whole piece; "4a" leaves the type at -1.
  if (ec == std::errc() && end == head.data() + head.size()) dataType = v;
  datas.assign(parts.begin() + 1, parts.end());
}

namespace {
bool Number(const std::string& text, double& out) {
  // from_chars does not skip leading blanks, so they are trimmed here. It does accept "inf" and
  // "nan", which the isfinite test below rejects.
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e + 1, out);
  return ec == std::errc() && end == text.data() + e + 1 && std::isfinite(out);
}
}  // namespace

bool TriggerInfo::SetJumpData(std::string& error) {
  constexpr size_t kPieces = 14;
  if (datas.size() < kPieces) {
    error = OvyraEngine::Format("a jump row needs {0} pieces, it has {1}", kPieces, datas.size());
    return false;
  }
  double v[kPieces];
  for (size_t i = 0; i < kPieces; ++i)
    if (!Number(datas[i], v[i])) {
      error = OvyraEngine::Format("jump piece {0} \"{1}\" is not a number", i, datas[i]);
      return false;
    }
  // Members change only from here on, after all pieces have parsed, so a rejected row leaves the
  // earlier jump fields as they were.
  destPos.clear();
  posSize = 0;
  lastDestPos = Vector2(0, 0);
  for (int k = 0; k < 3; ++k) {
    OvyraEngine::Vector3 p(static_cast<float>(v[3 * k]), static_cast<float>(v[3 * k + 1]), static_cast<float>(v[3 * k + 2]));
    destPos.push_back(p);
  }
  // Counts points up to the first all-zero one. With (5,0,8), (0,0,0), (9,0,9), posSize is 1 and
  // lastDestPos is (5,8), though destPos still holds three.
  for (int k = 0; k < 3 && destPos[k] != OvyraEngine::Vector3(0, 0, 0); ++k) {
    posSize = static_cast<uint8_t>(k + 1);
    lastDestPos = Vector2(destPos[k].x, destPos[k].z);
  }
  for (int k = 0; k < 3; ++k) {
    double t = std::trunc(v[9 + k]);
    // Out-of-range values become 0 before the cast, and 0 then becomes 1; a piece of 0.9 also ends
    // as 1.
    int32_t idx = t > 2147483647.0 || t < -2147483648.0 ? 0 : static_cast<int32_t>(t);
    tJumpUpIndex[k] = idx == 0 ? 1 : idx;
  }
  auto area = [](double d) {
    double t = std::trunc(d);
    return t > 2147483647.0 || t < -2147483648.0 ? 0 : static_cast<int32_t>(t);
  };
  fromArea = area(v[12]);
  destArea = area(v[13]);
  return true;
}

bool TriggerInfo::Contains(OvyraEngine::Vector3 p) const {
  return min.x <= p.x && p.x <= max.x && min.y <= p.z && p.z <= max.y;
}

bool TriggerInfo::Intersect(Vector2 s, Vector2 e) const {
  auto inside = [&](Vector2 q) { return min.x <= q.x && q.x <= max.x && min.y <= q.y && q.y <= max.y; };
  // A segment wholly inside crosses no edge, so the end points are tested first.
  if (inside(s) || inside(e)) return true;
  // Local corners, so concurrent tests cannot disturb each other.
  const Vector2 corners[2] = {min, max};
  // Each pass tests the two edges meeting at one corner; min and max are opposite, so two passes
  // cover all four edges.
  for (int i = 0; i < 2; ++i) {
    Vector2 c = corners[i], o = corners[1 - i];
    if (Util::LineIntersect(s, e, c, Vector2(c.x, o.y))) return true;
    if (Util::LineIntersect(s, e, c, Vector2(o.x, c.y))) return true;
  }
  return false;
}

}  // namespace OvyraExtend
