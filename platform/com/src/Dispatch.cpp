#include "com/Dispatch.h"

#include "com/Error.h"

namespace com {

void RaiseUnknownMember(std::string_view name, const std::string& source) {
    Raise(err::ObjectDoesNotSupport, source,
          DefaultDescription(err::ObjectDoesNotSupport) + ": '" + std::string(name) + "'");
}

void CheckArgCount(const std::vector<Variant>& args, size_t count, const std::string& source) {
    if (args.size() != count) Raise(err::WrongNumberOfArguments, source);
}

}  // namespace com
