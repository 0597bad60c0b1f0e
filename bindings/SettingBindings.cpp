// The stored settings as scripts reach them: instance members on the running manager,
// the two device-name queries on the class table.
#include "bindings/GameBindings.h"

#include <vector>

#include "engine/core/Collections.h"
#include "engine/core/Exception.h"
#include "framework/QualityDataType.h"
#include "fx/SettingManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// Scripts hand the rules over as the list handle they were given; a script table is no
// such list, and nil is refused before anything is stored.
void BuildQualityLevel(Kit::Self<SettingManager> s, Ref<ObjectList> qualitys) {
  // This test has to stand first, because the next check already calls through the handle.
  if (!qualitys) throw ArgumentNullException("qualitys");
  // The list's declared item type is compared exactly, so a list declared for another type is
  // refused even if its elements happen to be QualityData. An empty list of the right type passes
  // and yields no rules.
  if (qualitys->ItemType() != TypeOf<QualityData>())
    throw InvalidCastException("the quality rules must be a list of QualityData");
  // The rules are collected in a local vector first. If unboxing an element throws halfway, the
  // manager has not been called yet and keeps what it had.
  std::vector<QualityData> rules;
  rules.reserve(qualitys->items.size());
  for (const Ref<Object>& item : qualitys->items) rules.push_back(Unbox<QualityData>(item));
  s->BuildQualityLevel(rules);
}

using S = SettingManager;

}  // namespace

// The quoted names are what scripts look up, so renaming a native member leaves scripts working as
// long as its string stays. A property row with one accessor can be read but not written, as with
// HasQualityLevel; a second accessor makes it writable. BuildQualityLevel points at the wrapper
// above because the native member takes a vector of rules, not a list handle.
constexpr Class kSettingManager{"SettingManager", &TypeOf<SettingManager>, &ManagerConstructor<SettingManager>, {
    Kit::Fn<&BuildQualityLevel>("BuildQualityLevel"),
    Kit::Fn<&S::GetCustomStringValue>("GetCustomStringValue"),
    Kit::Fn<&S::SetCustomStringValue>("SetCustomStringValue"),
    Kit::Fn<&S::OnClickShare>("OnClickShare"),
    Kit::Fn<&S::OnClickDevice>("OnClickDevice"),
    Kit::Fn<&S::OnClickService>("OnClickService"),
    Kit::Fn<&S::OnClickBillboard>("OnClickBillboard"),
    Kit::Fn<&S::OnClickChangeRole>("OnClickChangeRole"),
    Kit::Fn<&S::OnClickLogout>("OnClickLogout"),
    Kit::Fn<&S::GetStringValue>("GetStringValue"),
    Kit::Fn<&S::getCpuName>("getCpuName"),
    Kit::Fn<&S::getCpuBuildName>("getCpuBuildName"),
    Kit::Prop<&S::check_device_level>("check_device_level"),
    Kit::Prop<&S::HasQualityLevel>("HasQualityLevel"),
    Kit::Prop<&S::HasPlayerNum>("HasPlayerNum"),
    Kit::Prop<&S::quality_level, &S::set_quality_level>("quality_level"),
    Kit::Prop<&S::player_num, &S::set_player_num>("player_num"),
    Kit::Prop<&S::music_on, &S::set_music_on>("music_on"),
    Kit::Prop<&S::music_amount, &S::set_music_amount>("music_amount"),
    Kit::Prop<&S::effect_on, &S::set_effect_on>("effect_on"),
    Kit::Prop<&S::effect_amount, &S::set_effect_amount>("effect_amount"),
    Kit::Prop<&S::stick_dynamic, &S::set_stick_dynamic>("stick_dynamic"),
    Kit::Prop<&S::target_select, &S::set_target_select>("target_select"),
    Kit::Prop<&S::pick_color, &S::set_pick_color>("pick_color"),
    Kit::Prop<&S::private_toggle_other, &S::set_private_toggle_other>("private_toggle_other"),
    Kit::Prop<&S::resource_download_network, &S::set_resource_download_network>("resource_download_network"),
    Kit::Prop<&S::mingren_mopup_toggle, &S::set_mingren_mopup_toggle>("mingren_mopup_toggle"),
}};

}  // namespace OvyraExtend
