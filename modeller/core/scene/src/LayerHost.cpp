#include "zscene/LayerHost.h"

#include <com/Error.h>

namespace zscene {

namespace {

LayerHost*& Installed() {
    static LayerHost* host = nullptr;
    return host;
}

}  // namespace

com::Ref<ZintraSG::ZintraObject2> LayerHost::ApplyObjectOperation(
    const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraObject2>&,
    const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraObject2>&, int32_t,
    float, bool) {
    com::Raise(com::err::ObjectErrorBase + 2, "modCSG", kBooleansNotAvailable);
}

LayerHost& Layers() {
    static LayerHost none;
    return Installed() ? *Installed() : none;
}

LayerHost* SetLayerHost(LayerHost* host) {
    return std::exchange(Installed(), host);
}

}  // namespace zscene
