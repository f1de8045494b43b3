/*
 * Fills the colour conversion table with the portable reference rows first and then passes it to
 * the architecture's filler, so an entry that the filler leaves alone still has a working routine.
 */
#include "vireo/kernels/yuy2.h"

#include "vireo/kernels/arch.h"
#include "vireo/kernels/yuy2_ref.h"

namespace vireo::kernels {

void yuy2_dsp_init(yuy2_dsp* dsp, cpu_level level) {
    using namespace yuy2_ref;
    dsp->bgrx[0] = to_yuy2<4, false, 0>;
    dsp->bgrx[1] = to_yuy2<4, false, 1>;
    dsp->bgrx_half[0] = to_yuy2<4, true, 0>;
    dsp->bgrx_half[1] = to_yuy2<4, true, 1>;
    dsp->bgr[0] = to_yuy2<3, false, 0>;
    dsp->bgr[1] = to_yuy2<3, false, 1>;
    dsp->bgr_half[0] = to_yuy2<3, true, 0>;
    dsp->bgr_half[1] = to_yuy2<3, true, 1>;
    dsp->halve = yuy2_ref::halve;
    yuy2_dsp_init_arch(dsp, cpu_clamp(level));
}

}  // namespace vireo::kernels
