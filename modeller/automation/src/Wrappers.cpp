/*
 * Gives three wrapper classes their member tables, each a function-local static built from the
 * class name on the first call and shared by later calls.
 */
#include "Zintra6/Wrappers.h"

namespace Zintra6 {

const com::MemberTable* ZintraGroup::Members() const noexcept {
    static const com::MemberTableOf<ZintraGroup> table("ZintraGroup");
    return &table;
}

const com::MemberTable* ZintraBone::Members() const noexcept {
    static const com::MemberTableOf<ZintraBone> table("ZintraBone");
    return &table;
}

const com::MemberTable* ZintraScene::Members() const noexcept {
    static const com::MemberTableOf<ZintraScene> table("ZintraScene");
    return &table;
}

}  // namespace Zintra6
