// Shared by the sources of the record helpers.
#pragma once

#include "document/modDataBase.h"

#include <util/ErrorTrap.h>

namespace modDataBase {

inline const std::string kSource = "modDataBase";

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(kSource, std::forward<F>(step));
}

// Null, or the array when it has elements.
inline void PutOrNull(const std::vector<float>& v, dao::Field& field) {
    field.SetValue(dao::Value());
    if (!v.empty()) PutSinglesChunk(v, field);
}
inline void PutOrNull(const std::vector<int32_t>& v, dao::Field& field) {
    field.SetValue(dao::Value());
    if (!v.empty()) PutLongsChunk(v, field);
}
inline void PutOrNull(const std::vector<ZGXVector>& v, dao::Field& field) {
    field.SetValue(dao::Value());
    if (!v.empty()) PutVectorsChunk(v, field);
}

}  // namespace modDataBase
