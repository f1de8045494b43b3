#include "meshedit/modIndex2.h"

#include "meshedit/modVector.h"

#include <bit>

namespace modIndex2 {

int32_t BucketOf(float x) {
    return int32_t((std::bit_cast<uint32_t>(x) >> 16) & 0xFF);
}

int32_t IndexVector(const meshedit::ZGXVector& Vector, std::vector<meshedit::ZGXVector>& VectorList,
                    int32_t& VectorCount, HashTable& HashTable) {
    return com::WithSource("modIndex", [&] {
        auto& bucket = HashTable[size_t(BucketOf(Vector.x))];
        for (int32_t i = 0; i < bucket.VectorListCount; ++i)
            if (modVector::VectorEquals(bucket.VectorList[size_t(i)], Vector))
                return bucket.VectorIndex[size_t(i)];
        bucket.VectorList.push_back(Vector);
        bucket.VectorIndex.push_back(VectorCount);
        ++bucket.VectorListCount;
        VectorList.resize(size_t(VectorCount) + 1);
        VectorList[size_t(VectorCount)] = Vector;
        return VectorCount++;
    });
}

}  // namespace modIndex2
