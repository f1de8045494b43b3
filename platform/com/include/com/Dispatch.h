// Late-bound access to an object's members by name, for scripts.
//
// A scriptable object derives from IDispatchable and answers Invoke for each
// of its members. Names compare without regard to case; arguments pass by
// reference, so a method may write results back into them.
#pragma once

#include <string_view>
#include <vector>

#include "com/Names.h"
#include "com/Ref.h"
#include "com/Variant.h"

namespace com {

enum class InvokeKind {
    Get,     // property read, or a function whose result is used
    Let,     // property assignment of a value: the value is the last argument
    Set,     // property assignment of an object: the object is the last argument
    Method,  // call whose result is ignored
};

class IDispatchable : public Object {
public:
    // Raises Object doesn't support this property or method (438) for an
    // unknown name and Wrong number of arguments (450) for a bad count.
    virtual Variant Invoke(std::string_view name, InvokeKind kind, std::vector<Variant>& args) = 0;
};

// Raises 438 for `name` with `source`.
[[noreturn]] void RaiseUnknownMember(std::string_view name, const std::string& source);

// Raises 450 unless args holds `count` arguments.
void CheckArgCount(const std::vector<Variant>& args, size_t count, const std::string& source);

}  // namespace com
