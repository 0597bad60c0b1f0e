// The description values the server sends for players, monsters and pets: stored on the
// actor, with the display refreshed where the value is shown.
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/core/Boxed.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// Stores each value on the player before refreshing what shows it, so a player without a head
// title still keeps its data. UpdatePlayerDesc routes a single changed field to its setter, and
// the other public calls bring several fields or a state at once. The family and celebrity setters
// all end in UpdataPlayerExtNameInfo, which rebuilds the name line from the stored fields. Script
// functions supply the colours and the celebrity title. For activity states, SetPlayerState goes
// straight to the looping action, while UpdatePlayerState compares old and new state to choose an
// enter pose or a fishing stage.
std::string GlobalText(const char* func, Ref<Object> arg) {
  return ScriptAnswers::ToText(ScriptAnswers::At(ScriptAnswers::AnswerValues(Util::PCallMethod("", func, Util::ScriptArgs{arg})), 0),
                               std::string());
}

// Server tags come first in square brackets; outside the world scene they are not shown.
std::string WithoutTag(const std::string& name) {
  // The cut is made after the first closing bracket: "[S1]Bob" has it at index 3, so the text from
  // index 4, "Bob", is returned. A name without a bracket comes back whole.
  const size_t close = name.find(']');
  return close == std::string::npos ? name : name.substr(close + 1);
}

}  // namespace

// ----- name lines -----

void Player::SetName(const std::string& name) {
  // The full name is kept with its tag, so UpdateNameByIsWorldStatusChange can later build either
  // form from it.
  realName = name;
  CustomActor::SetName(ActorMgr::bIsWorld ? name : WithoutTag(name), title, std::string());
}

void Player::UpdateNameByIsWorldStatusChange(bool isWorld) {
  CustomActor::SetName(isWorld ? realName : WithoutTag(realName), title, std::string());
}

std::string Player::GetFamilyPosName() const {
  // A position text that was set wins over the lookup. The lookup needs a non-zero position, so
  // with neither the result is empty.
  if (familyPosName.empty() && playerFamilyPos != 0) return Util::GetFamilyPosName(playerFamilyPos);
  return familyPosName;
}

void Player::UpdataPlayerExtNameInfo() {
  std::string celebrity;
  // Rank 0 means no celebrity title, and the script is not asked for one.
  if (playerCeleBrity != 0) celebrity = GlobalText("GetCeleBrityTitle", Box(playerCeleBrity));
  std::string family;
  // The family id decides whether this part appears, not the texts. Family "Moon" with position
  // "Elder" gives "Moon·Elder".
  if (playerFamilyId != 0) family = Format("{0}·{1}", familyName, GetFamilyPosName());
  const std::string name = ActorMgr::bIsWorld ? realName : actorName;
  // One non-empty part is enough for the three-part form, where the missing part is passed as an
  // empty string.
  if (!family.empty() || !celebrity.empty())
    CustomActor::SetName(name, family, celebrity);
  else
    CustomActor::SetName(name);
}

void Player::SetFamilyName(const std::string& name) {
  familyName = name;
  UpdataPlayerExtNameInfo();
}

void Player::SetFamilyPosName(const std::string& name) {
  familyPosName = name;
  UpdataPlayerExtNameInfo();
}

void Player::SetFamilyPos(uint8_t pos) {
  playerFamilyPos = pos;
  UpdataPlayerExtNameInfo();
}

// Writes the name, position and position text directly instead of through their setters. Each
// setter would rebuild the name line, at first with a mix of old and new values; here it is
// rebuilt once all fields are in place.
void Player::UpdataFamilyInfo(uint32_t familyId, const std::string& name, uint8_t pos, const std::string& posName) {
  SetFamilyId(familyId);
  familyName = name;
  playerFamilyPos = pos;
  familyPosName = posName;
  UpdataPlayerExtNameInfo();
}

// ----- colours and head title -----

void Player::SetEvil(uint32_t value) {
  nEvil = value;
  const std::string color = GlobalText("GetEvilColor", Box(value));
  // An empty answer from the script leaves the name in the colour it has.
  if (!color.empty()) SetNameColor(color);
}

void Player::SetCeleBrity(uint16_t rank) {
  playerCeleBrity = rank;
  const auto colors = ScriptAnswers::AnswerValues(Util::PCallMethod("", "GetCelebrityColors", Util::ScriptArgs{Box(rank)}));
  // Fewer than two texts keep the colours the title has.
  if (headTitleComp && colors.size() >= 2) {
    const std::string top = ScriptAnswers::ToText(colors[0], std::string());
    const std::string bottom = ScriptAnswers::ToText(colors[1], std::string());
    headTitleComp->SetGradientColor(top, bottom);
  }
  // Needed even without a head title or colours, because the celebrity title is also part of the
  // name line.
  UpdataPlayerExtNameInfo();
}

void Player::SetTouxianId(uint32_t id) {
  touxianId = id;
  UpdateTouxianInfo();
}

// Works from the stored id rather than an argument, so it can be repeated once a head title
// exists.
void Player::UpdateTouxianInfo() {
  if (touxianId != 0 && headTitleComp) headTitleComp->SetTouxianIconId(touxianId);
}

void Player::SetTitleId(uint32_t id) {
  // The same id again returns here, so a repeated message does not set the title effect anew.
  if (id == titleId) return;
  titleId = id;
  if (headTitleComp) headTitleComp->SetTitleEffect(id);
}

void Player::SetAnger(int8_t value) {
  // The stored copy is unsigned while the head title gets the signed value: -1 is kept as 255 but
  // shown from -1.
  anger = static_cast<uint8_t>(value);
  if (headTitleComp) headTitleComp->ShowAnger(value);
}

void Player::SetMilitaryNameId(uint16_t id) {
  militaryId = id;
  const MilitaryDataProvider* p = DataManager::militaryDataProvide;
  const MilitaryDataDefine* row = p ? p->GetMilitaryInfo(id) : nullptr;
  // A missing provider or row gives an empty name, which is still passed on and so replaces the
  // name of the previous id.
  SetMilitaryName(row ? row->sName : std::string());
}

void Player::SetMilitaryName(const std::string& name) {
  sMilitaryName = name;
  if (headTitleComp) headTitleComp->ShowMilitaryName(name);
}

void Player::ChangeHeadImage(uint32_t value) {
  // While this value is not zero, checkShowFirstDamage leaves the image alone. After a change to 0
  // the image is hidden, and the next check may show the drop owner mark.
  showHeadImgVal = value;
  if (value == 0)
    HideOtherImage();
  else
    ShowOtherImage(std::to_string(value));
}

void Player::ShowOtherImage(const std::string& name) {
  if (headTitleComp) headTitleComp->ShowOtherImage(name);
}

void Player::HideOtherImage() {
  if (headTitleComp) headTitleComp->HideOtherImg();
}

void Player::checkShowFirstDamage(float now) {
  // An image set by ChangeHeadImage has priority over the drop owner mark, since both use the same
  // place on the head title.
  if (showHeadImgVal != 0 || !headTitleComp || now <= lastCheckFirstDamageTime) return;
  if (logicMgr && logicMgr->CheckActorFirstDamageInfo(globalId_, playerTeamId))
    headTitleComp->ShowOtherImage("dropOwner");
  else
    headTitleComp->HideOtherImg();
  // Limits the check to about once a second: after a run at 10.0 the next one needs a time above
  // 11.0.
  lastCheckFirstDamageTime = now + 1;
}

// ----- activity state -----

void Player::SetPlayerState(uint32_t state, uint8_t value) {
  playerState = state;
  stateValue = value;
  // The first matching state wins, in the order sit, dig, collect, fish. There is no enter pose
  // here, so the player appears already in the loop. With none of these states the current action
  // is left as it is.
  if (PlayerState::HasSitdown(state))
    SetAction(ActionType::Idle, static_cast<int32_t>(IdleType::SitLoop), 0, 0, true, false);
  else if (PlayerState::HasDig(state))
    SetAction(ActionType::Idle, static_cast<int32_t>(IdleType::DigLoop), 0, 0, true, false);
  else if (PlayerState::HasCollect(state))
    SetAction(ActionType::Idle, static_cast<int32_t>(IdleType::CollectLoop), 0, 0, true, false);
  else if (PlayerState::HasFish(state))
    DiaoYu(value);
}

void Player::UpdatePlayerState(uint32_t state, uint8_t value) {
  // The old values must be copied before the fields are overwritten, as all later decisions
  // compare old with new.
  const uint32_t oldState = playerState;
  const uint8_t oldValue = stateValue;
  // The new state is stored before any action starts. The fishing load callbacks compare these
  // fields with the stage they were started for and ignore a load that no longer fits.
  playerState = state;
  stateValue = value;
  // An enter pose plays once; the idle choice then loops the state's idle.
  const std::pair<uint32_t, ActionType> poses[] = {
      {PlayerState::eSitdown, ActionType::SitDown}, {PlayerState::eDig, ActionType::Dig},
      {PlayerState::eCollect, ActionType::Collect}};
  for (const auto& [bit, pose] : poses) {
    if (!PlayerState::HasStateChanged(oldState, state, bit)) continue;
    // A bit absent from the old state has just been entered, so its pose plays. When the bit was
    // there before, the state is being left and no pose is set. Either way the first changed bit
    // ends the update.
    if ((oldState & bit) == 0) SetAction(pose, 0, 0, s_CrossTime, false, false);
    return;
  }
  // A new stage value matters even when the fishing bit stays the same, because each stage has its
  // own clip.
  if (value == oldValue && !PlayerState::HasStateChanged(oldState, state, PlayerState::eFish)) return;
  if (PlayerState::HasFish(state))
    DiaoYu(value);
  else
    StopDiaoYu();
}

// ----- single-field updates -----

void Player::UpdatePlayerDesc(DescType descType, uint32_t value) {
  // Fields with 16-bit ids take the low half of the value: 65537 becomes 1. Setters with wider
  // parameters are given the full value instead.
  const auto u16 = static_cast<uint16_t>(value);
  switch (descType) {
    case DescType::eBody: SetBodyId(u16, true); break;
    case DescType::eWeapon: SetWeaponId(u16, true); break;
    case DescType::eMount: SetEquipMountId(static_cast<int32_t>(value), false); break;
    case DescType::eMountState: UpdateMountState(u16, false); break;
    case DescType::eTeam: SetTeamId(value); break;
    case DescType::eFamily: SetFamilyId(value); break;
    case DescType::eFamilyPos: SetFamilyPos(static_cast<uint8_t>(value)); break;
    case DescType::eTouxian: SetTouxianId(value); break;
    case DescType::eEvil: SetEvil(value); break;
    // Going through a signed integer lets the server send negative camps: 0xFFFFFFFF becomes -1.
    case DescType::eCamp: SetCampId(static_cast<CampDefine>(static_cast<int32_t>(value))); break;
    case DescType::eBack: SetBackId(u16, true); break;
    case DescType::eCelebrity: SetCeleBrity(u16); break;
    case DescType::eFlyback: SetFlyBackId(u16); break;
    case DescType::eTitle: SetTitleId(value); break;
    case DescType::eWings: SetWingsId(u16, true); break;
    // With true the aura part is created, changed or removed at once; false would only store the
    // id.
    case DescType::eJianQi: SetJianQiId(u16, true); break;
    case DescType::eFootPrint: SetFootPrintId(u16, true); break;
    case DescType::eAnQi: SetAnQiId(u16, true); break;
    case DescType::eShowHeadImg: ChangeHeadImage(value); break;
    case DescType::eMagicJobState: SetMagicJobState(value); break;
    case DescType::dressFootPrint: SetDressFootPrintId(value); break;
    case DescType::eFollowRide: SetFollowMasterRide(value); break;
    default: break;  // the player state and the lock target come by messages of their own
  }
}

}  // namespace OvyraExtend
