// Stand-ins for members that other work builds: the layer store's
// clsState::Load (AddLayer and ReapplyLayers stand in the write-back's
// file). Each does the least the mesh loading and record deletion rely on;
// this file goes when the real members land.
#include "zscene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <zutil/ErrorTrap.h>

namespace zscene {

void clsState::Load(clsSceneDataBase&, int32_t, const std::vector<int32_t>&, int32_t, int32_t,
                    float, const std::vector<float>&, const std::vector<int32_t>&,
                    const std::string&, const std::string&, int32_t, const std::string&,
                    const std::string&, int32_t, bool, int32_t, const std::vector<float>&) {}

}  // namespace zscene
