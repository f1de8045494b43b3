/*
 * Cuts an output's error down to what follows its displayed name.
 */
#include "outfile/Reason.h"

#include <com/MessageText.h>

namespace outfile {

std::string Reason(const Output& out) {
    const std::string& said = out.Error();
    const std::string named = " " + com::DisplayPath(out.Name()) + ": ";
    const size_t at = said.find(named);
    // An error without the name is returned whole.
    return at == std::string::npos ? said : said.substr(at + named.size());
}

}  // namespace outfile
