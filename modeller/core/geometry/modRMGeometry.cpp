/*
 * Sizes GetMeshGeometry's first face buffer; too little room costs a second read.
 */
#include "modRMGeometry.h"

namespace modRMGeometry {

int32_t FaceDataRoom(int32_t FaceCount) {
    return FaceCount == 1 ? 202 : FaceCount * 100;
}

}  // namespace modRMGeometry
