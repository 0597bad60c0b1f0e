#pragma once
// Table providers of scenes (scene/SceneDataProvider.h), effects, plots and titles.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/TableProvider.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

OVYRA_TABLE_PROVIDER(TitleDataProvider, "configs/title/titleConfig.csv")

}  // namespace OvyraExtend
