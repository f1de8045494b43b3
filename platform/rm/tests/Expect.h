// Comparisons shared by the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include "rm/Math.h"

#include <com/Error.h>
#include <com/testing/ErrorOf.h>

#include <cmath>
#include <functional>

inline ::testing::AssertionResult VecNear(const rm::Vector& a, const rm::Vector& b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ") within " << tol;
}
#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(VecNear((a), (b), (tol)))

// Runs f and returns the number of the com::Error it raised (0 for none);
// the engine's errors carry its source and a description.
inline int32_t ErrorOf(const std::function<void()>& f) {
    com::Error e = com::testing::RaisedError(f);
    if (e.Number() != 0) {
        EXPECT_EQ(e.Source(), "rm");
        EXPECT_FALSE(e.Description().empty());
    }
    return e.Number();
}
