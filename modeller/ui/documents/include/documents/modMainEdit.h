// The face removal that Edit > Delete and Cut share.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

namespace modMain {

// Removes the selection's faces from the object in place (with no face
// selected, cuts its affected points out of the faces) and records the
// change as a "Delete" layer; with every face selected the object leaves the
// scene instead, and its group too when that holds nothing else. The object
// is the active item again afterwards (unless it left).
//
// The caller has pushed a changed entry (action 4) for the object: what this
// records joins that entry's undo step. The face list is sorted largest
// first in place. Errors are raised again with the source "modMain".
void DeleteSelectedFaces(ZintraSG::ZGXSelection& selection,
                         const com::Ref<ZintraSG::ZintraObject2>& object,
                         const com::Ref<ZintraSG::ZintraGroup2>& group);

}  // namespace modMain
