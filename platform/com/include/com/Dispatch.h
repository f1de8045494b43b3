// Late-bound access to an object's members by name, for scripts.
//
// A scriptable object derives from IDispatchable. It either gives a member
// table shared by its class (Members), which the default Invoke serves and
// which lets a caller resolve a name once to a MemberId and call by that ID
// afterwards, or it answers Invoke by name itself. Names compare without
// regard to case; arguments pass by reference, so a member may write results
// back into them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

class MemberTable;

class IDispatchable : public Object {
public:
    // The member table of the object's class; nullptr for a class that
    // answers Invoke by name itself.
    virtual const MemberTable* Members() const noexcept { return nullptr; }

    // Raises Object doesn't support this property or method (438) for an
    // unknown name and Wrong number of arguments (450) for a bad count. The
    // default serves the member table.
    virtual Variant Invoke(std::string_view name, InvokeKind kind, std::vector<Variant>& args);
};

// A member's position in its class's table, stable for the table's life.
using MemberId = int32_t;
inline constexpr MemberId UnknownMember = -1;

// The members of one class: for each name, the accessors it has (get, let,
// set, method) and how many arguments each takes. Invoke checks the kind and
// the count and raises 438 and 450 with the class name as source, so the
// handlers need not.
class MemberTable {
public:
    using Handler = std::function<Variant(IDispatchable& self, std::vector<Variant>& args)>;
    // Any number of arguments from minArgs on.
    static constexpr int16_t AnyCount = -1;

    struct Accessor {
        Handler handler;
        int16_t minArgs = 0;
        int16_t maxArgs = 0;  // AnyCount: no upper limit
        explicit operator bool() const { return static_cast<bool>(handler); }
    };
    struct Member {
        std::string name;
        Accessor get, let, set, method;
    };

    explicit MemberTable(std::string className) : className_(std::move(className)) {}

    const std::string& ClassName() const noexcept { return className_; }
    // UnknownMember when the class has no member of that name.
    MemberId Find(std::string_view name) const;
    const Member& At(MemberId id) const { return members_.at(static_cast<size_t>(id)); }
    size_t Size() const noexcept { return members_.size(); }

    // Calls a member of `self` (an object of this table's class). A Get falls
    // back on a method and a Method on a property read; a Set falls back on
    // the Let. The arguments of a Let or Set end with the assigned value,
    // which the counts leave out.
    Variant Invoke(IDispatchable& self, MemberId id, InvokeKind kind,
                   std::vector<Variant>& args) const;

protected:
    Member& Entry(std::string_view name);

private:
    std::string className_;
    std::vector<Member> members_;
    std::unordered_map<std::string, MemberId> index_;  // lower-case name -> ID
};

// A table built for class T with handlers that take a T&:
//
//   static const com::MemberTableOf<Counter> table =
//       com::MemberTableOf<Counter>("Counter")
//           .Get("Value", 0, [](Counter& c, Args&) { return Variant(c.value); })
//           .Let("Value", 0, [](Counter& c, Args& a) { c.value = CLng(a[0]); })
//           .Method("Add", 1, [](Counter& c, Args& a) { ... });
template <class T>
class MemberTableOf : public MemberTable {
public:
    using Args = std::vector<Variant>;
    using MemberTable::MemberTable;

    template <class F>
    MemberTableOf& Get(std::string_view name, int argCount, F f) {
        return Add(Entry(name).get, argCount, argCount, std::move(f));
    }
    template <class F>
    MemberTableOf& Let(std::string_view name, int argCount, F f) {
        return Add(Entry(name).let, argCount, argCount, std::move(f));
    }
    template <class F>
    MemberTableOf& Set(std::string_view name, int argCount, F f) {
        return Add(Entry(name).set, argCount, argCount, std::move(f));
    }
    template <class F>
    MemberTableOf& Method(std::string_view name, int argCount, F f) {
        return Add(Entry(name).method, argCount, argCount, std::move(f));
    }
    // A method with optional arguments: from minArgs to maxArgs (AnyCount: no limit).
    template <class F>
    MemberTableOf& Method(std::string_view name, int minArgs, int maxArgs, F f) {
        return Add(Entry(name).method, minArgs, maxArgs, std::move(f));
    }

private:
    template <class F>
    MemberTableOf& Add(Accessor& a, int minArgs, int maxArgs, F f) {
        a.minArgs = static_cast<int16_t>(minArgs);
        a.maxArgs = static_cast<int16_t>(maxArgs);
        a.handler = [f = std::move(f)](IDispatchable& self, Args& args) -> Variant {
            if constexpr (std::is_void_v<decltype(f(static_cast<T&>(self), args))>) {
                f(static_cast<T&>(self), args);
                return {};
            } else {
                return f(static_cast<T&>(self), args);
            }
        };
        return *this;
    }
};

// Raises 438 for `name` with `source`.
[[noreturn]] void RaiseUnknownMember(std::string_view name, const std::string& source);

// Raises 450 unless args holds `count` arguments.
void CheckArgCount(const std::vector<Variant>& args, size_t count, const std::string& source);

}  // namespace com
