// For tests that wait for threads with a deadline: how many times longer the
// build lets them take. The sanitizer builds run the code several times slower.
#pragma once

namespace com::testing {

#ifdef ZINTRA_TEST_TIME_SCALE
inline constexpr int kTimeScale = ZINTRA_TEST_TIME_SCALE;
#else
inline constexpr int kTimeScale = 1;
#endif

}  // namespace com::testing
