/*
 * Turns the bare index list of a call into the selection record a cut expects, raising an error
 * for an empty list or a missing mesh before any work starts.
 */
#include "plugframe/SelectionRecord.h"

namespace plugframe {

namespace {
void RequireEntries(const std::vector<int32_t>& list) {
    if (list.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
}
}  // namespace

ZintraSG::ZGXSelection FaceRecord(const std::vector<int32_t>& list) {
    RequireEntries(list);
    ZintraSG::ZGXSelection record;
    record.SelectionType = ZintraSG::ZGXSelectFace;
    record.ActiveFaces = list;
    record.ActiveFacesCount = int32_t(list.size());
    return record;
}

ZintraSG::ZGXSelection PointRecord(const std::vector<int32_t>& list) {
    RequireEntries(list);
    ZintraSG::ZGXSelection record;
    record.AffectedPoints = list;
    record.AffectedPointsCount = int32_t(list.size());
    return record;
}

// The reference is borrowed from args.Object, so it should not be used once that has been cleared
// or replaced.
meshedit::Mesh& RequireObject(ZintraOperation6::ModifyArgs& args) {
    if (!args.Object) com::Raise(com::err::ObjectVariableNotSet, "");
    return *args.Object;
}

}  // namespace plugframe
