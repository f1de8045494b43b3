/*
 * Supplies pairs of 8 by 8 quantiser matrices, either built in or stored by name in the registry,
 * and moves the chosen pair in and out of the job settings. Both stores use the same layout of 128
 * bytes, the 64 intra values first and the 64 non-intra values after them. Reading, writing or
 * deleting a named set shows a message box on failure and returns -1, while listing the names
 * fails silently with an empty list.
 */
#include "vireosp/model/QuantMatrices.h"

#include <algorithm>
#include <cstring>

#include "vireo/kernels/quant_matrix.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

constexpr uint8_t kSmoothIntra[64] = {
    8,  16, 20, 22, 24, 24, 24, 24, 16, 16, 20, 22, 24, 24, 24, 24, 20, 20, 22, 24, 28, 28,
    28, 28, 22, 22, 24, 24, 28, 28, 28, 28, 24, 24, 24, 24, 32, 32, 32, 32, 24, 24, 24, 24,
    32, 32, 32, 32, 28, 28, 28, 28, 32, 32, 32, 32, 28, 28, 28, 28, 32, 32, 32, 32};

// The constant -1 lets callers show the message and return the failure in one statement.
int report(const char* call, win::RegResult r) {
    win::MsgBox(std::string(call) + " : " + win::RegResultText(r), win::vbExclamation);
    return -1;
}

// Without create a missing key is an error, so looking up or listing sets does not make empty
// keys.
win::RegResult open_sets(win::RegKey& key, bool create) {
    win::RegKey product;
    win::RegResult r = open_product_key(product, create);
    if (r != win::RegResult::Success) return r;
    return create ? product.CreateSubKey("qmat", key) : product.OpenSubKey("qmat", key);
}

}  // namespace

matrix_choice read_matrix_choice(const sources::job_settings& s) {
    matrix_choice c;
    c.index = s.qmat_index;
    // strnlen bounds the read in case the name fills its field without a terminating zero.
    c.name.assign(s.qmat_name, strnlen(s.qmat_name, sizeof s.qmat_name));
    std::copy_n(s.qmat_value, 64, c.intra.begin());
    std::copy_n(s.qmat_value + 64, 64, c.non_intra.begin());
    return c;
}

void write_matrix_choice(const matrix_choice& c, sources::job_settings& s) {
    s.qmat_index = c.index;
    // The limit of one byte less than the field leaves room for the terminating zero, and the
    // memset removes the tail of a longer earlier name.
    const std::string name = utf8_prefix(c.name, sizeof s.qmat_name - 1);
    std::memset(s.qmat_name, 0, sizeof s.qmat_name);
    std::memcpy(s.qmat_name, name.data(), name.size());
    std::copy(c.intra.begin(), c.intra.end(), s.qmat_value);
    std::copy(c.non_intra.begin(), c.non_intra.end(), s.qmat_value + 64);
}

const char* builtin_matrix_name(int index) {
    static const char* const kNames[kBuiltinMatrixSets] = {
        "Standard", "MPEG standard", "Smooth (CG etc.)", "Very low bitrate", "Ultra low bitrate"};
    return index >= 0 && index < kBuiltinMatrixSets ? kNames[index] : "";
}

// Starts from the default pair and changes it by index: 1 makes non-intra a flat 16, and 2 does so
// too and takes the smooth intra table. A bad index returns false with both matrices untouched.
bool builtin_matrices(int index, matrix& intra, matrix& non_intra) {
    if (index < 0 || index >= kBuiltinMatrixSets) return false;
    for (int i = 0; i < 64; ++i) intra[i] = uint8_t(vireo::kernels::default_intra_matrix[i]);
    std::copy_n(sources::kStandardNonIntraMatrix, 64, non_intra.begin());
    if (index == 1 || index == 2) non_intra.fill(16);
    if (index == 2) std::copy_n(kSmoothIntra, 64, intra.begin());
    if (index >= 3) {
        // Index 3 sets columns 6 and 7 of each row to 99, index 4 sets columns 4 to 7. That is 16
        // or 32 values in each matrix.
        const int first = index == 3 ? 6 : 4;
        for (int r = 0; r < 8; ++r)
            for (int c = first; c < 8; ++c) intra[r * 8 + c] = non_intra[r * 8 + c] = 99;
    }
    return true;
}

bool is_symmetric(const matrix& m) {
    for (int r = 0; r < 8; ++r)
        for (int c = r + 1; c < 8; ++c)
            if (m[r * 8 + c] != m[c * 8 + r]) return false;
    return true;
}

// With upper set, the values above the diagonal are copied below it, otherwise the reverse. The
// diagonal stays as it is.
void mirror(matrix& m, bool upper) {
    for (int r = 0; r < 8; ++r)
        for (int c = r + 1; c < 8; ++c) {
            if (upper)
                m[c * 8 + r] = m[r * 8 + c];
            else
                m[r * 8 + c] = m[c * 8 + r];
        }
}

void transpose(matrix& m) {
    // Starting c at r + 1 swaps each pair once; a full inner loop would swap every pair back
    // again.
    for (int r = 0; r < 8; ++r)
        for (int c = r + 1; c < 8; ++c) std::swap(m[r * 8 + c], m[c * 8 + r]);
}

std::vector<std::string> matrix_set_names() {
    std::vector<std::string> names, out;
    win::RegKey key;
    if (open_sets(key, false) != win::RegResult::Success) return out;
    key.EnumValues(names);
    for (const std::string& n : names) {
        win::RegType type;
        // Other value types under the key cannot hold a matrix pair, so their names are left out.
        if (key.QueryType(n, type) == win::RegResult::Success && type == win::RegType::Binary)
            out.push_back(n);
    }
    return out;
}

int matrix_set_read(const std::string& name, matrix& intra, matrix& non_intra) {
    win::RegKey key;
    win::RegResult r = open_sets(key, false);
    if (r != win::RegResult::Success) return report("RegOpenKeyEx", r);
    std::vector<uint8_t> bytes;
    r = key.QueryBinary(name, bytes);
    // A value of the wrong length is turned into an error here, before the copies that rely on 128
    // bytes. The output matrices are written only once the checks have passed.
    if (r == win::RegResult::Success && bytes.size() != 128) r = win::RegResult::InvalidParameter;
    if (r != win::RegResult::Success) return report("RegQueryValueEx", r);
    std::copy_n(bytes.begin(), 64, intra.begin());
    std::copy_n(bytes.begin() + 64, 64, non_intra.begin());
    return 0;
}

int matrix_set_write(const std::string& name, const matrix& intra, const matrix& non_intra) {
    win::RegKey key;
    win::RegResult r = open_sets(key, true);
    if (r != win::RegResult::Success) return report("RegCreateKeyEx", r);
    std::vector<uint8_t> bytes(intra.begin(), intra.end());
    bytes.insert(bytes.end(), non_intra.begin(), non_intra.end());
    r = key.SetBinary(name, bytes);
    return r == win::RegResult::Success ? 0 : report("RegSetValueEx", r);
}

int matrix_set_delete(const std::string& name) {
    win::RegKey key;
    // The creating open makes a missing key first, so the outcome then rests on DeleteValue().
    win::RegResult r = open_sets(key, true);
    if (r != win::RegResult::Success) return report("RegCreateKeyEx", r);
    r = key.DeleteValue(name);
    return r == win::RegResult::Success ? 0 : report("RegDeleteKey", r);
}

}  // namespace vireosp
