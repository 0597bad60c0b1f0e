// Script faces of the map panel, the portrait, the camera helpers, the UI stage's shadow
// camera and the character-creation showcase. None of them has a constructor: scripts reach
// the components on their scene objects.
#include "bindings/GameBindings.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "platform/PhotoControl.h"
#include "scene/MapComponent.h"
#include "scene/ShadowUISceneCamera.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaVar.h"
#include "ui/MoveComponents.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

// The image form first: nil and a UI image take it, a string the path form, anything else
// neither.
constexpr Class kMapComponent{"MapComponent", &TypeOf<MapComponent>, nullptr, {
    Kit::Fn<&MapComponent::SetNameObjHide>("SetNameObjHide"),
    Kit::Fn<&MapComponent::SetPlayerCenter>("SetPlayerCenter"),
    Kit::Fn<&MapComponent::SetRecieveClick>("SetRecieveClick"),
    Kit::Fn<&MapComponent::SetSceneId>("SetSceneId"),
    Kit::Fn<Kit::Sig<void(Image*), MapComponent>::Of<&MapComponent::LoadBg>,
            Kit::Sig<void(const std::string&), MapComponent>::Of<&MapComponent::LoadBg>>("LoadBg"),
    Kit::Fn<&MapComponent::SetMapInfo>("SetMapInfo"),
    Kit::Fn<&MapComponent::LoadTexture>("LoadTexture"),
    Kit::Fn<&MapComponent::AddExtStaticText>("AddExtStaticText"),
    Kit::Fn<&MapComponent::ClearExtStaticText>("ClearExtStaticText"),
    Kit::Fn<&MapComponent::AddExtStaticActor>("AddExtStaticActor"),
    Kit::Fn<&MapComponent::ClearExtStaticActor>("ClearExtStaticActor"),
    Kit::Fn<&MapComponent::LoadExtStaticActor>("LoadExtStaticActor"),
    Kit::Fn<&MapComponent::LoadExtStaticText>("LoadExtStaticText"),
    Kit::Fn<&MapComponent::OnRenderForRun>("OnRenderForRun"),
    Kit::Fn<&MapComponent::ResetMapInfo>("ResetMapInfo"),
    Kit::Fn<&MapComponent::GetMapComponentImage>("GetMapComponentImage"),
    Kit::Prop<&MapComponent::CameraAngle, &MapComponent::SetCameraAngle>("cameraAngle"),
    Kit::Field<&MapComponent::bMoveNearestPoint>("bMoveNearestPoint"),
    Kit::Field<&MapComponent::mapUI2Scene>("mapUI2Scene"),
}};

// "OnDestroy" is the component's destroy step, run early.
constexpr Class kPhotoComponent{"PhotoComponent", &GameTypes::PhotoComponent, nullptr, {
    Kit::Fn<&PhotoComponent::SetPlayerIcon>("SetPlayerIcon"),
    Kit::Fn<&PhotoComponent::ShowLocalSelecltPic>("ShowLocalSelecltPic"),
    Kit::Fn<&PhotoComponent::SetSprite>("SetSprite"),
    Kit::Fn<&PhotoComponent::Dispose>("OnDestroy"),
}};

constexpr Class kMoveCamera{"MoveCamera", &GameTypes::MoveCamera, nullptr, {
    Kit::Fn<&MoveCamera::Start>("Start"),
    Kit::Fn<&MoveCamera::SetTarget>("SetTarget"),
    Kit::Fn<&MoveCamera::LateUpdate>("LateUpdate"),
    Kit::Field<&MoveCamera::turnSpeed>("turnSpeed"),
    Kit::Field<&MoveCamera::player>("player"),
    Kit::Field<&MoveCamera::self>("self"),
    Kit::Field<&MoveCamera::maxAngle>("maxAngle"),
    Kit::Field<&MoveCamera::minAngle>("minAngle"),
}};

constexpr Class kMoveObject2Object{"MoveObject2Object", &GameTypes::MoveObject2Object, nullptr, {
    Kit::Fn<&MoveObject2Object::SetMoveInfo>("SetMoveInfo"),
    Kit::Fn<&MoveObject2Object::Update>("Update"),
}};

constexpr Class kShadowUISceneCamera{"ShadowUISceneCamera", &TypeOf<ShadowUISceneCamera>, nullptr, {
    Kit::Fn<&ShadowUISceneCamera::OnInitDone>("OnInitDone"),
    Kit::Fn<&ShadowUISceneCamera::Update>("Update"),
    Kit::Fn<&ShadowUISceneCamera::OnProjectorUpdate>("OnProjectorUpdate"),
    Kit::Fn<&ShadowUISceneCamera::OnCameraUpdate>("OnCameraUpdate"),
    Kit::Field<&ShadowUISceneCamera::SceneRoot>("SceneRoot"),
    Kit::Field<&ShadowUISceneCamera::mShadowStrength>("mShadowStrength"),
    Kit::Field<&ShadowUISceneCamera::ShadowFadeTexture>("ShadowFadeTexture"),
    Kit::Field<&ShadowUISceneCamera::ShadowColor>("ShadowColor"),
    Kit::Prop<&ShadowUISceneCamera::camera>("camera"),
}};

// The type only: a CharCreateShow handed to a script reaches the component members.
constexpr Class kCharCreateShow{"CharCreateShow", &GameTypes::CharCreateShow};

}  // namespace OvyraExtend
