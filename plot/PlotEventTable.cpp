// Component classes of the plot event types.
#include "plot/PlotEventFactory.h"

#include "plot/PlotEventCamera.h"
#include "plot/PlotEventCameraLoad.h"
#include "plot/PlotEventCharacterLoad.h"
#include "plot/PlotEventCharacterMotion.h"
#include "plot/PlotEventEffectPlay.h"
#include "plot/PlotEventFullAnimation.h"
#include "plot/PlotEventScreen.h"
#include "plot/PlotEventUIBossDescShow.h"

namespace OvyraExtend {

namespace {

// Lets the manager reach the filming camera through a plain function pointer, without knowing the
// full-animation class. The cast gives null for a null event or another event type, so callers
// need not check the type first. A skipped animation also gives null, and so does one whose scene
// has not loaded yet.
OvyraEngine::Camera* FullAnimationCamera(PlotEventBase* e) {
  auto* fa = dynamic_cast<PlotEventFullAnimation*>(e);
  return fa && !fa->IsSkip() ? fa->GetCamera() : nullptr;
}

}  // namespace

// Returns the same table on each call. It is const and lives until the program ends, so callers
// may keep the reference.
const PlotEventTable& GetPlotEventTable() {
  // Built on the first call. The language runs this initialiser once, even when several threads
  // arrive together.
  static const PlotEventTable table = [] {
    PlotEventTable t;
    // The type value is the array index and is not range-checked, so it must lie below Count.
    // Types not set here keep the null entry from the array's initialiser. A new event type needs
    // its class header above and one line below; setting a type twice would keep the later
    // factory.
    auto set = [&t](PlotEventType type, PlotEventFactory f) { t.events[static_cast<size_t>(type)] = f; };
    set(PlotEventType::SceneLoad, MakePlotEvent<PlotEventSceneLoad>);
    set(PlotEventType::CharacterLoad, MakePlotEvent<PlotEventCharacterLoad>);
    set(PlotEventType::CharacterLoadSceneNPC, MakePlotEvent<PlotEventCharacterLoadSceneNPC>);
    set(PlotEventType::CharacterLoadMonster, MakePlotEvent<PlotEventCharacterLoadMonster>);
    set(PlotEventType::CharacterShowHide, MakePlotEvent<PlotEventCharacterShowHide>);
    set(PlotEventType::CharacterMove, MakePlotEvent<PlotEventCharacterMove>);
    set(PlotEventType::CharacterMoveReal, MakePlotEvent<PlotEventCharacterMoveReal>);
    set(PlotEventType::CharacterSetPositionReal, MakePlotEvent<PlotEventCharacterSetPositionReal>);
    set(PlotEventType::CharacterRotate, MakePlotEvent<PlotEventCharacterRotate>);
    set(PlotEventType::CharacterFaceToTarget, MakePlotEvent<PlotEventCharacterFaceToTarget>);
    set(PlotEventType::CharacterAnimate, MakePlotEvent<PlotEventCharacterAnimate>);
    set(PlotEventType::CharacterDelete, MakePlotEvent<PlotEventCharacterDelete>);
    set(PlotEventType::EffectPlay, MakePlotEvent<PlotEventEffectPlay>);
    set(PlotEventType::CameraMove, MakePlotEvent<PlotEventCameraMove>);
    set(PlotEventType::CameraRotate, MakePlotEvent<PlotEventCameraRotate>);
    set(PlotEventType::CameraMoveAndRotate, MakePlotEvent<PlotEventCameraMoveAndRotate>);
    set(PlotEventType::CameraShock, MakePlotEvent<PlotEventCameraShock>);
    set(PlotEventType::CameraRelease, MakePlotEvent<PlotEventCameraRelease>);
    set(PlotEventType::TimeScale, MakePlotEvent<PlotEventTimeScale>);
    set(PlotEventType::ScreenBlack, MakePlotEvent<PlotEventScreenBlack>);
    set(PlotEventType::ScreenGray, MakePlotEvent<PlotEventScreenGray>);
    set(PlotEventType::ScreenFade, MakePlotEvent<PlotEventScreenFade>);
    set(PlotEventType::FullAnimation, MakePlotEvent<PlotEventFullAnimation>);
    set(PlotEventType::SceneObjectAnim, MakePlotEvent<PlotEventSceneObjectAnim>);
    set(PlotEventType::UIBossDescShow, MakePlotEvent<PlotEventUIBossDescShow>);
    set(PlotEventType::ScreenFadeIn, MakePlotEvent<PlotEventScreenFadeIn>);
    set(PlotEventType::ScreenFadeOut, MakePlotEvent<PlotEventScreenFadeOut>);
    set(PlotEventType::PreEnd, MakePlotEvent<PlotEventPreEnd>);
    set(PlotEventType::OtherCharacterShow, MakePlotEvent<PlotEventShowHideOther>);
    set(PlotEventType::PlayTalkTextPlayer, MakePlotEvent<PlotEventPlayTalkTextPlayer>);
    set(PlotEventType::SetDefaultIdleName, MakePlotEvent<PlotEventSetDefaultIdleName>);
    set(PlotEventType::MultiCharacterShowHide, MakePlotEvent<PlotEventMultiCharacterShowHide>);
    // Kept outside the array because the camera loader is not chosen by an event type, though it
    // is made by the same template.
    t.cameraLoader = MakePlotEvent<PlotEventCameraLoad>;
    t.fullAnimationCamera = FullAnimationCamera;
    // The table is returned by value, so the reference held by the set helper is not used after
    // this point.
    return t;
  }();
  return table;
}

}  // namespace OvyraExtend
