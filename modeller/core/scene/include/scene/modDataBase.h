// The module as the scene library sees it: the layer procedures it adds (scene/LayerStore.h,
// scene/LayerListing.h, scene/OperationQueries.h) beside the record procedures of the
// document library, so scene::modDataBase names both.
#pragma once

#include <document/modDataBase.h>

namespace scene::modDataBase {
using namespace ::modDataBase;
}  // namespace scene::modDataBase
