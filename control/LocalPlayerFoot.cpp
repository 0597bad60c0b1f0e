// The local player's footfalls: the run cycle's timing from the footprint rows, and per frame
// the first due foot's ground effects and step sound, chosen by the material underfoot.
#include <cstdio>

#include "actors/ActorShowTables.h"
#include "actors/CompanionTables.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "scene/MateScene.h"
#include "scene/QualityManager.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Stands in while no run action sets a cycle length.
constexpr float kNoRunInterval = 2;

// Each footfall goes to the log as the time points' effects do: what ("smoke", "foot",
// "sound"), the effect id or the sound's name, and the spot.
void LogFootfall(const char* what, uint32_t id, const std::string& sound, Vector3 spot) {
  // snprintf cuts a line that does not fit, so a very long sound name loses its end and the spot.
  char line[160];
  std::snprintf(line, sizeof line, "footfall: %s %s at (%.2f, %.2f)", what,
                sound.empty() ? std::to_string(id).c_str() : sound.c_str(), spot.x, spot.z);
  Debug::Log(line);
}
}  // namespace

// Picks the footprint table and the cycle length for the run action now playing, then schedules
// both feet. processFootPrint takes a null currentPrint as "no steps".
void LocalPlayer::prepareStepSounds() {
  currentPrint = nullptr;
  m_fStepSoundPlayInterval = kNoRunInterval;
  if (Alive(m_ActorAnimation) && currentAction == ActionType::Run) {
    const int32_t param = currentActionParam;
    const std::string name = GetActionName(ActionType::Run, param);
    if (param == 0 || param == 1) {
      m_fStepSoundPlayInterval = GetActionTime(name);
      // Parameter 1 takes its table whatever the action's name; parameter 0 does so only under the
      // first run name and is otherwise silent, although its interval is set.
      if (param == 1)
        currentPrint = fightRunFootPrintInfo;
      else if (currentActionName == RunName[0])
        currentPrint = runFootPrintInfo;
    } else if (param == 2 && Alive(m_MountAnimation) && !IsFollowMasterRide()) {
      const MountFacadeInfo* row = MountRow(equipMountId);
      if (currentActionName == RunName[2]) {
        m_fStepSoundPlayInterval = GetMountActionTime(name);
        // A mount whose running action has another name still gets steps if its row forces them,
        // timed by the action that is really playing.
        currentPrint = mountFootPrintInfo;
      } else if (row && row->bForceSoundFoot) {
        m_fStepSoundPlayInterval = GetMountActionTime(currentActionName);
        currentPrint = mountFootPrintInfo;
      }
    }
  }
  if (!currentPrint) {
    // Old due times are wiped, so that none of them comes due after the run has ended.
    m_FootStepTime.fill(0);
    return;
  }
  currentPrint->ScheduleSteps(m_FootStepTime, Time::time(), m_fStepSoundPlayInterval);
}

void LocalPlayer::processFootPrint() {
  if (currentAction != ActionType::Run || !currentPrint) return;
  // At most one foot is handled per call. The result is also the index of that foot in the table's
  // offset and effect arrays.
  const int32_t i = ActorFootPrint::TakeDueStep(m_FootStepTime, Time::time(), m_fStepSoundPlayInterval);
  if (i < 0) return;
  const Vector3 pos = GetPositon();
  const uint32_t material = TerrainUtil::SampleGroundLayer(pos);
  if (material == TerrainUtil::NoneMaterial) return;
  const SceneDataProvider* scenes = DataManager::sceneDataProvider;
  const MaterialDesc* row = scenes ? scenes->GetObjectMaterialDesc(material) : nullptr;
  if (!row) return;
  // The offsets are relative to the player and turn with it. The height is then set back, so the
  // spot stays level with the player.
  Vector3 spot = pos + GetRotation() * Vector3(currentPrint->StartOffsetX[i], 0, currentPrint->StartOffsetY[i]);
  spot.y = pos.y;
  // Without a quality manager the level is None: smoke still plays, since None is not Low, while
  // the foot effect, which needs High, does not.
  const QualityLevels quality = m_QualityMgr ? m_QualityMgr->level() : QualityLevels::None;
  auto play = [&](const char* what, uint32_t effectId) {
    if (m_EffectMgr)
      m_EffectMgr->PlayEffect(effectId, nullptr, false, spot, nullptr, 1, GetDir(), 0, false, Vector3(), false);
    LogFootfall(what, effectId, std::string(), spot);
  };
  if (quality != QualityLevels::Low && row->smokeEffectId != 0)
    play("smoke", static_cast<uint32_t>(row->smokeEffectId));
  // The ground's row only permits a print; the effect played is the foot's own from the footprint
  // table, so both ids must be set.
  if (quality == QualityLevels::High && row->footEffectId != 0 && currentPrint->EffectId[i] != 0)
    play("foot", currentPrint->EffectId[i]);
  if (!row->SoundStr.empty()) {
    if (m_SoundMgr) m_SoundMgr->Play2DSound(SoundType::Fight, row->SoundStr);
    LogFootfall("sound", 0, row->SoundStr, spot);
  }
}

}  // namespace OvyraExtend
