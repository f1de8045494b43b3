// The preview keeps the whole text in sight: a text grown past the preview's
// edges moves the camera back along its line of sight until every corner of
// the text's box shows, a small margin inside the edges.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <QSize>

namespace ZintraEditport {
class Editport;
}

namespace text {

// The corners of `mesh`'s box (in `frame`) all inside a `surface` of that
// many pixels as the preview's camera shows them.
bool PreviewHolds(ZintraEditport::Editport& preview, QSize surface,
                  const com::Ref<ZintraSG::ZintraGroup2>& frame,
                  const com::Ref<ZintraSG::ZintraObject2>& mesh);
// Moves the camera back until the preview holds the mesh; a camera that
// holds it already stays. An empty mesh moves nothing.
void KeepInPreview(ZintraEditport::Editport& preview, QSize surface,
                   const com::Ref<ZintraSG::ZintraGroup2>& frame,
                   const com::Ref<ZintraSG::ZintraObject2>& mesh);

}  // namespace text
