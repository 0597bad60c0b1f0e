/*
 * Draws lines between two transforms through a LineRenderer. The bolt is made by midpoint
 * displacement: Rebuild reads both ends, fixes the number of halvings, lets Collect split the span
 * recursively into _linePosList and hands the finished list to the renderer. The list is emptied
 * and refilled on each rebuild, with random offsets drawn anew, which makes the bolt flicker. The
 * straight line only copies its two end positions to the renderer.
 */
#include "fx/LightningChain.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(LightningChain, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(LineLinker, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {
constexpr float kFloor = 0.125f;
// Halvings before the displacement drops below the floor, counted up to one past cap.
int CountLevels(float displace, float detail, int cap) {
  // Displacement 4 with detail 1 passes at 4, 2 and 1 and stops at 0.5, giving 3 levels: 8
  // segments, 9 points. The fixed floor ends the halving even when detail is zero or negative. A
  // result of cap + 1 tells the caller that the cap was exceeded.
  int k = 0;
  for (float d = displace; k <= cap && !(d < kFloor || d < detail); d /= 2) ++k;
  return k;
}
Vector3 EndPoint(const Ref<Transform>& t, float yOffset) {
  // A missing end falls back to the world origin, without yOffset.
  return Alive(t) ? t->position() + Vector3::up() * yOffset : Vector3::zero();
}
}  // namespace

void LightningChain::Start() {
  _linePosList.clear();
  _lineRender = gameObject()->GetComponent<LineRenderer>();
  if (!_lineRender) _lineRender = gameObject()->AddComponent<LineRenderer>();
  if (Alive(material) && _lineRender) _lineRender->SetSharedMaterial(material.Get());
}

void LightningChain::Update() {
  // At time scale 0 the bolt keeps its last shape.
  if (Time::timeScale() == 0) return;
  Rebuild();
}

int LightningChain::Levels() {
  // Infinity is caught here as well as NaN. Each warning flag limits its message to one per
  // component, since this runs on every rebuild.
  if (!std::isfinite(displacement) || !std::isfinite(detail)) {
    if (!warnedNaN_)
      Debug::LogWarning(Format("LightningChain {0}: displacement {1} or detail {2} is not a number; drawing a straight line",
                               gameObject() ? gameObject()->name() : std::string(), displacement, detail));
    warnedNaN_ = true;
    return -1;
  }
  int k = CountLevels(displacement, detail, kMaxLevels);
  if (k <= kMaxLevels) return k;
  if (!warnedDepth_)
    Debug::LogWarning(Format("LightningChain {0}: displacement {1} with detail {2} needs more than {3} levels; capped",
                             gameObject() ? gameObject()->name() : std::string(), displacement, detail, kMaxLevels));
  warnedDepth_ = true;
  return kMaxLevels;
}

void LightningChain::Rebuild() {
  _linePosList.clear();
  Vector3 end = EndPoint(target, yOffset);
  Vector3 begin = EndPoint(start, yOffset);
  int levels = Levels();
  if (levels < 0)
    _linePosList.push_back(begin);
  else
    Collect(begin, end, displacement, levels);
  // Collect leaves out the far end, so it is added once here; a straight bolt is just begin and
  // end.
  _linePosList.push_back(end);
  if (_lineRender) _lineRender->SetPositions(_linePosList.data(), static_cast<int>(_linePosList.size()));
}

void LightningChain::CollectLinPos(Vector3 startPos, Vector3 destPos, float displace) {
  if (!std::isfinite(displace) || !std::isfinite(detail)) {
    _linePosList.push_back(startPos);
    return;
  }
  // CountLevels can return one more than the cap, hence the min. The points are appended to
  // whatever the list already holds.
  Collect(startPos, destPos, displace, std::min(CountLevels(displace, detail, kMaxLevels), kMaxLevels));
}

void LightningChain::Collect(Vector3 startPos, Vector3 destPos, float displace, int levelsLeft) {
  if (levelsLeft <= 0) {
    _linePosList.push_back(startPos);
    return;
  }
  Vector3 mid = (startPos + destPos) * 0.5f;
  // Each axis shifts by at most half of displace either way, so 4 moves the midpoint by up to 2.
  mid.x += (Random::value() - 0.5f) * displace;
  mid.y += (Random::value() - 0.5f) * displace;
  mid.z += (Random::value() - 0.5f) * displace;
  // The near half goes first to keep the points in order along the line. Each leaf adds only its
  // start, so the shared midpoint appears once.
  Collect(startPos, mid, displace / 2, levelsLeft - 1);
  Collect(mid, destPos, displace / 2, levelsLeft - 1);
}

void LightningChain::DropReferences() {
  start.Reset();
  target.Reset();
  material.Reset();
  _lineRender.Reset();
}

void LineLinker::Awake() { m_line = gameObject()->GetComponent<LineRenderer>(); }

void LineLinker::Update() {
  // With either end gone, the renderer keeps the last positions it was given.
  if (!Alive(from) || !Alive(to)) return;
  Vector3 a = from->position(), b = to->position();
  if (a != m_ps[0] || b != m_ps[1]) {
    m_ps[0] = a;
    m_ps[1] = b;
  }
  if (Alive(m_line)) m_line->SetPositions(m_ps.data(), 2);
}

void LineLinker::DropReferences() {
  from.Reset();
  to.Reset();
  m_line.Reset();
}

Ref<Component> LineLinker::Clone() const {
  // The copy points at the same two transforms, but m_line is left unset: Awake looks it up on the
  // component's own object.
  Ref<LineLinker> l(new LineLinker());
  l->from = from;
  l->to = to;
  l->m_ps = m_ps;
  l->SetEnabled(enabled());
  return l;
}

}  // namespace OvyraExtend
