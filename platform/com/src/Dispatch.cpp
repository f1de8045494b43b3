/*
 * Calls an object's members by name: the object supplies its member table, the name is resolved
 * without regard to ASCII case to an id, and the table picks an accessor by the kind of call,
 * checks the argument count and runs its handler. An object without a table and an unknown name
 * raise the same error, the latter with the class name as source.
 */
#include "com/Dispatch.h"

#include "com/Error.h"

namespace com {

Variant IDispatchable::Invoke(std::string_view name, InvokeKind kind, std::vector<Variant>& args) {
    const MemberTable* table = Members();
    if (!table) RaiseUnknownMember(name, {});
    MemberId id = table->Find(name);
    if (id == UnknownMember) RaiseUnknownMember(name, table->ClassName());
    return table->Invoke(*this, id, kind, args);
}

MemberId MemberTable::Find(std::string_view name) const {
    auto it = index_.find(LowerAscii(name));
    return it == index_.end() ? UnknownMember : it->second;
}

MemberTable::Member& MemberTable::Entry(std::string_view name) {
    // The id is the member's index, taken before the push, so a name seen again in another case
    // finds its first entry and keeps that spelling.
    auto [it, added] = index_.emplace(LowerAscii(name), static_cast<MemberId>(members_.size()));
    if (added) members_.push_back(Member{std::string(name), {}, {}, {}, {}});
    return members_[static_cast<size_t>(it->second)];
}

Variant MemberTable::Invoke(IDispatchable& self, MemberId id, InvokeKind kind,
                            std::vector<Variant>& args) const {
    const Member& m = At(id);
    const Accessor* a = nullptr;
    size_t given = args.size();
    // Get and Method stand in for each other and Set falls back to let, but Let never falls back
    // to set.
    switch (kind) {
        case InvokeKind::Get:
            a = m.get ? &m.get : m.method ? &m.method : nullptr;
            break;
        case InvokeKind::Method:
            a = m.method ? &m.method : m.get ? &m.get : nullptr;
            break;
        case InvokeKind::Set:
            a = m.set ? &m.set : m.let ? &m.let : nullptr;
            break;
        case InvokeKind::Let:
            a = m.let ? &m.let : nullptr;
            break;
    }
    if (kind == InvokeKind::Let || kind == InvokeKind::Set) {
        // A read-only property: VB's "invalid property assignment".
        if (!a || given == 0) Raise(err::WrongNumberOfArguments, className_);
        // The assigned value is not counted against the accessor's range: an assignment with two
        // arguments is checked as one, though the handler still receives both.
        --given;
    }
    if (!a) RaiseUnknownMember(m.name, className_);
    if (given < static_cast<size_t>(a->minArgs) ||
        (a->maxArgs != AnyCount && given > static_cast<size_t>(a->maxArgs)))
        Raise(err::WrongNumberOfArguments, className_);
    return a->handler(self, args);
}

void RaiseUnknownMember(std::string_view name, const std::string& source) {
    Raise(err::ObjectDoesNotSupport, source,
          DefaultDescription(err::ObjectDoesNotSupport) + ": '" + std::string(name) + "'");
}

void CheckArgCount(const std::vector<Variant>& args, size_t count, const std::string& source) {
    if (args.size() != count) Raise(err::WrongNumberOfArguments, source);
}

}  // namespace com
