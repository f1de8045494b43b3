// No faster forms on this processor family: the reference alone.
#pragma once

#define DSP_HIGHFREQ_ARCH_VARIANTS
