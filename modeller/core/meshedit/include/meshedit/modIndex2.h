// A hashed index of vectors: equal vectors (each coordinate within 0.0001)
// share one entry of the caller's list. The list, its count and the 256
// buckets belong to the caller. Errors leave at once with the source
// "modIndex".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <array>
#include <vector>

namespace modIndex2 {

using HashTable = std::array<ZintraSG::ZGXHashVector, 256>;

// Bits 16 to 23 of the x coordinate's single-precision pattern.
int32_t BucketOf(float x);

// The index of Vector in VectorList, appended when no entry of its bucket
// equals it.
int32_t IndexVector(const meshedit::ZGXVector& Vector, std::vector<meshedit::ZGXVector>& VectorList,
                    int32_t& VectorCount, HashTable& HashTable);

}  // namespace modIndex2
