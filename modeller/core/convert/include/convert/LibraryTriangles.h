// The model library's polygons cut by the converter's own triangulation,
// for the library's writers that hold triangles only: the library's own
// cutting takes time in the square of a face's corners and leaves some of
// a large face's triangles out.
#pragma once

struct aiScene;

namespace convert {

// Every face of more than three corners, in every mesh of the scene, in
// place of its triangles (wound as the face, in the face's place among the
// mesh's faces), and triangles without area left out; points, lines and
// the other triangles stay as they are. Each corner's tangent becomes a
// number of its own, the same for corners equal in every value, so that the
// library's writers join equal corners only, however close others lie.
void TriangulateLibraryScene(const aiScene& scene);

}  // namespace convert
