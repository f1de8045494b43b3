/*
 * Pins down the geometry of a padded plane: stride and origin alignment, how far reads may reach
 * past the picture, and the constructor arguments that are refused.
 */
#include "vireo/kernels/plane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace vireo::kernels {
namespace {

TEST(PaddedPlane, MarginsCoverTheKernelsReadsAndNothingElse) {
    padded_plane p(720, 576);
    EXPECT_EQ(p.stride() % 64, 0);
    EXPECT_GE(p.stride(), 720 + 2 * reference_border + kernel_read_slack);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.origin()) % 32, 0u);
    // Every sample of the border and the slack after the last line is readable.
    EXPECT_TRUE(p.readable(p.at(-reference_border, -reference_border), 1));
    EXPECT_TRUE(p.readable(p.at(720 + reference_border - 1, 576 + reference_border - 1),
                           kernel_read_slack + 1));
    EXPECT_FALSE(p.readable(p.at(-reference_border, -reference_border) - 1, 1));
    p.assert_readable(p.at(-2, -2), 20, 17, p.stride());

    padded_plane fixed(720, 576, 32, reference_stride);
    EXPECT_EQ(fixed.stride(), 960);
    // With 32 samples on either side a width of 900 needs 964, more than the 960 of the fixed
    // stride, while 720 needs only 784.
    EXPECT_THROW(padded_plane(900, 16, 32, reference_stride), std::invalid_argument);
    EXPECT_THROW(padded_plane(0, 16), std::invalid_argument);
}

}  // namespace
}  // namespace vireo::kernels
