// Helpers the scene database's sources share.
#pragma once

#include <dao/Dao.h>

#include <cstdint>
#include <string>

namespace zscene::internal {

// Whether the query, with `id` bound to its one "?", gives any row.
inline bool AnyRow(dao::Database& db, const std::string& sql, int32_t id) {
    auto rs = db.OpenRecordset(sql, {dao::Value(id)});
    bool found = !rs->Eof();
    rs->Close();
    return found;
}

}  // namespace zscene::internal
