// The quantiser matrices a job may choose: five built-in sets and the named
// sets the user keeps under the product key's qmat\ key (one 128-byte value
// per set: intra, then non-intra). Failures of the key store are shown in a
// warning box and reported as -1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"

namespace vireosp {

using matrix = std::array<uint8_t, 64>;  // row by row, row = vertical frequency

// A job's matrix block as the dialogs edit it.
struct matrix_choice {
    int32_t index = 0;  // 0..4 a built-in set; -1 a named set or the user's own
    std::string name;
    matrix intra{}, non_intra{};
    bool operator==(const matrix_choice&) const = default;
};

matrix_choice read_matrix_choice(const sources::job_settings& s);
// The name is cut to the block's 127 bytes on a character boundary.
void write_matrix_choice(const matrix_choice& c, sources::job_settings& s);

inline constexpr int kBuiltinMatrixSets = 5;
// The English names of the built-in sets, by index.
const char* builtin_matrix_name(int index);
// Fills both matrices of built-in set 0..4; false for another index.
bool builtin_matrices(int index, matrix& intra, matrix& non_intra);

bool is_symmetric(const matrix& m);
// Element (r, c) with c > r to (c, r) (`upper`), or the other way round.
void mirror(matrix& m, bool upper);
void transpose(matrix& m);

// The named sets in the store's order; empty when there is no qmat key.
std::vector<std::string> matrix_set_names();
int matrix_set_read(const std::string& name, matrix& intra, matrix& non_intra);
int matrix_set_write(const std::string& name, const matrix& intra, const matrix& non_intra);
int matrix_set_delete(const std::string& name);

}  // namespace vireosp
