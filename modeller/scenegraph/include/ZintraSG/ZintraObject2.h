// The mesh object. Its geometry lives twice: in the current engine mesh
// builder, which is drawn and which most members edit, and in level 0 of its
// own polygon model, on which the model passes work. ModelCurrent,
// MaterialListCurrent and RMDataCurrent say which side is up to date; the
// capture reads the mesh builder into level 0 and BuildRMData writes level 0
// back.
//
// Errors of the public members leave with the source "ZintraObject2" unless
// a member says otherwise.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/VertexBufferDX8.h>
#include <ZintraSG/ZGXTypes.h>

#include <com/Ref.h>
#include <rm/MeshBuilder.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ZintraSG {

class ZintraObject2 : public com::Object {
public:
    static constexpr int32_t kLevelCount = 5;

    ZintraObject2();
    ~ZintraObject2() override;

    // ---- reading the current mesh builder ----
    void GetFaces(com::Ref<ZintraFaceArray>& FaceArray);
    // The counts passed in are the room of the arrays; when one is smaller
    // than the mesh needs, all three receive what it needs and error 9 is
    // raised with nothing else written. DataCount comes back as the length
    // of the face data, its ending 0 included.
    void GetGeometry(int32_t& PointCount, std::vector<ZGXVector>& Points, int32_t& NormalCount,
                     std::vector<ZGXVector>& Normals, int32_t& DataCount,
                     std::vector<int32_t>& Data);
    void GetTextureCoordinates(int32_t Index, float& U, float& V);
    // Count comes back as the number read; Point holds that many.
    void GetPoints(int32_t IndexFirst, int32_t& Count, std::vector<ZGXVector>& Point);
    void GetNormals(int32_t IndexFirst, int32_t& Count, std::vector<ZGXVector>& Normal);
    void GetPoint(int32_t Index, ZGXVector& Point);
    void GetNormal(int32_t Index, ZGXVector& Normal);
    int32_t GetPointCount();
    int32_t GetNormalCount();
    // Errors keep the engine's source.
    int32_t GetFaceCount();
    // The mesh builder's quality, not the value last given to SetQuality.
    int32_t GetQuality();
    void GetBox(ZGXBox& Box);
    void GetFace(int32_t Index, com::Ref<ZintraFace2>& Face);
    void ReserveSpace(int32_t PointCount, int32_t NormalCount, int32_t FaceCount);

    // ---- changing the current mesh builder (the model goes out of date) ----
    void AddFaces(int32_t PointCount, const std::vector<ZGXVector>& Points, int32_t NormalCount,
                  const std::vector<ZGXVector>& Normals, const std::vector<int32_t>& Data,
                  com::Ref<ZintraFaceArray>& FaceArray);
    // As above, for callers that have no use for the new faces' array.
    void AddFaces(int32_t PointCount, const std::vector<ZGXVector>& Points, int32_t NormalCount,
                  const std::vector<ZGXVector>& Normals, const std::vector<int32_t>& Data);
    void AddFacesIndexed(int32_t Flags, const std::vector<int32_t>& Indices, int32_t& IndexFirst,
                         int32_t& Count);
    void SetTextureCoordinates(int32_t Index, float U, float V);
    void AddNormal(float x, float Y, float Z);
    int32_t AddPoint(float x, float Y, float Z);
    // Appends the other object's current mesh (not its application data)
    // and takes its CreasingFactor.
    void AddObject(const com::Ref<ZintraObject2>& Object);
    void CreateFace(com::Ref<ZintraFace2>& Face);
    // Vertex normals by crease angle (radians); nothing on a smoothed object.
    // Errors keep the engine's source.
    void CreaseApproximate2(float CreaseAngle);
    // As CreaseApproximate2 with the angle of CreasingFactor (0 to 100).
    void CreaseApproximate();

    // ---- changing the current mesh builder, written through to level 0
    // while the shown mesh is derived from a current model ----
    void SetPoint(int32_t Index, float x, float Y, float Z);
    void SetPoints(int32_t IndexFirst, int32_t Count, const std::vector<ZGXVector>& Point);
    // Errors keep the engine's source.
    void SetNormal(int32_t Index, float x, float Y, float Z);
    void SetNormals(int32_t IndexFirst, int32_t Count, const std::vector<ZGXVector>& Normal);
    void Resize(float x, float Y, float Z);
    void Translate(float x, float Y, float Z);

    // ---- building level 0 directly ----
    int32_t AddPoint2(const ZGXPoint& Point);
    // Each list form indexes every element and fills the index list with
    // the results; an empty list leaves the index list as it was.
    void AddPoints2(const std::vector<ZGXPoint>& PointList, std::vector<int32_t>& PointIndexList);
    int32_t AddNormal2(const ZGXVector& Normal);
    void AddNormals2(const std::vector<ZGXVector>& NormalList,
                     std::vector<int32_t>& NormalIndexList);
    int32_t AddUV2(const ZGXUV& UV);
    void AddUVs2(const std::vector<ZGXUV>& UVList, std::vector<int32_t>& UVIndexList);
    // Replaces the faces of level 0 (its points, normals and texture
    // coordinates stay) by the first FaceCount of FaceList and builds the
    // edges. MaterialList is not read.
    void AddFaces2(const std::vector<ZGXFace>& FaceList, int32_t FaceCount,
                   const std::vector<ZGXMaterial>& MaterialList);

    // Empties all three mesh builders and every model level.
    void Clear();
    // A smoothed or patch object shows its editable mesh in wireframe.
    void SetQuality(int32_t Quality);

    // ---- appearance, application data and files ----
    void SetTextureTopology(int32_t WrapU, int32_t WrapV);
    // Nothing removes the texture (material).
    void SetTexture(const com::Ref<ZintraTexture2>& Texture);
    void SetPerspective(int32_t Perspective);
    // Names of 255 characters or more read as empty.
    void GetName(std::string& Name);
    // Replaces the current mesh builder's content with the first mesh of a
    // .x file; textures are looked for along the root's search paths.
    void Load(const std::string& FileName);
    // The same from the file as already read.
    void Load(const std::string& FileName, const rm::xfile::XFileData& Read);
    void Save(const std::string& FileName, rm::XFileFormat Format, int32_t SaveFlags);
    // The render mesh builder follows with plain rendering (or nothing).
    void Enable(int32_t Flags);
    void GetEnable(int32_t& Flags);
    void SetColor(int32_t Color);
    void SetColorRGB(float Red, float Green, float Blue);
    void SetMaterial(const com::Ref<ZintraMaterialTwo>& Material);
    // Lives on the standard mesh builder; read from the current one.
    int32_t GetAppData();
    void SetAppData(int32_t Data);

    // ---- attributes ----
    // The six that change the derived geometry mark the model out of date.
    int32_t SmoothingLevel() const { return attributes_.SmoothingLevel; }
    // 0 to 4; any other value raises error 9 and stores nothing.
    void SetSmoothingLevel(int32_t v);
    float SmoothingTension() const { return attributes_.SmoothingTension; }
    void SetSmoothingTension(float v);
    ZGXCondition SmoothingCondition() const { return attributes_.SmoothingCondition; }
    void SetSmoothingCondition(ZGXCondition v);
    float SmoothingAngle() const { return attributes_.SmoothingAngle; }
    void SetSmoothingAngle(float v);
    float CreasingFactor() const { return attributes_.CreasingFactor; }
    void SetCreasingFactor(float v);
    ZGXAxis MirrorAxis() const { return attributes_.MirrorAxis; }
    void SetMirrorAxis(ZGXAxis v);
    int32_t CurvePoints() const { return attributes_.CurvePoints; }
    void SetCurvePoints(int32_t v) { attributes_.CurvePoints = v; }
    ZGXCurveType CurveType() const { return attributes_.CurveType; }
    void SetCurveType(ZGXCurveType v) { attributes_.CurveType = v; }
    float CurveQuality() const { return attributes_.CurveQuality; }
    void SetCurveQuality(float v) { attributes_.CurveQuality = v; }
    ZGXObjectType ObjectType() const { return attributes_.ObjectType; }
    void SetObjectType(ZGXObjectType v) { attributes_.ObjectType = v; }
    ZGXOperationControl OperationControl() const { return operationControl_; }
    void SetOperationControl(ZGXOperationControl v) { operationControl_ = v; }
    int32_t ControlLatitude() const { return controlLatitude_; }
    void SetControlLatitude(int32_t v) { controlLatitude_ = v; }
    int32_t ControlLongitude() const { return controlLongitude_; }
    void SetControlLongitude(int32_t v) { controlLongitude_ = v; }
    ZGXObjectMode VisualMode() const { return visualMode_; }
    // Swaps the built mesh into the current mesh builder (ZGXRender) or the
    // editable mesh back (ZGXStandard). Any other value raises error 5 and
    // stores nothing.
    void SetVisualMode(ZGXObjectMode Mode);
    ZGXObjectMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(ZGXObjectMode Mode) { updateMode_ = Mode; }
    void SetOperationControlPosition(float x, float Y, float Z);
    void GetOperationControlPosition(float& x, float& Y, float& Z);
    void SetOperationControlOrientation(float DirX, float DirY, float DirZ, float UpX, float UpY,
                                        float UpZ);
    void GetOperationControlOrientation(float& DirX, float& DirY, float& DirZ, float& UpX,
                                        float& UpY, float& UpZ);

    // ---- the model ----
    // Emits level 0 into the current mesh builder, binding textures to faces
    // by the exact name of their material's Texture.
    void BuildRMData(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                     int32_t TextureListCount);
    // Unit normal of face Face of level 0: of its first three corners, or
    // (Accurate) of all its edges; (0, 0, 0) when it has none.
    ZGXVector GetNormal2(int32_t Face);
    ZGXVector GetNormal2Accurate(int32_t Face);

    // ---- smoothing, division, creasing and the visual build ----
    // Divides and smooths level 0 lngSmoothingLevel times (0 to 4; any other
    // count raises error 9 before anything changes), then creases it unless
    // Creased is false (for a caller that replaces every normal afterwards:
    // the divisions' normals are left as they are).
    void Smooth(int32_t lngSmoothingLevel, ZGXCondition udtSmoothingCondition,
                float sngSmoothingAngle, float sngSmoothingTension, bool Creased = true);
    // Divides level 0 once and creases it.
    void Divide();
    // Called now and then while Smooth or Divide runs (every 1024 faces a
    // division takes apart, every 4096 points and edges a smoothing moves,
    // and between the passes) with the faces made since the call began.
    // Whatever it throws ends the call with level 0 as it was. Empty: none.
    void SetWorkWatch(std::function<void(int64_t FacesMade)> Watch);
    // Recomputes level 0's creased normals; nothing on a smoothed object.
    void Crease();
    // Derives the shown surface (patch, mirror, smoothing) into the render
    // mesh builder. Without FullRebuild, a current model only has its point
    // positions followed through the derived levels.
    // The work watch is called while it divides and smooths the shown
    // levels, with the faces made since the build began; what the watch
    // throws ends the build, and ShowBaseLevel keeps the object drawable.
    void BuildVisual(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                     int32_t TextureListCount, bool FullRebuild);
    // Draws the current mesh builder as it is, neither smoothed nor
    // mirrored, until the next BuildVisual derives the shown surface again:
    // the display of a build that was stopped or never made.
    void ShowBaseLevel();

    // ---- vertex buffers of the current mesh ----
    // One triangle-list buffer per face-material entry, made on D3DDevice.
    void BuildVertexBuffers(const com::Ref<Direct3DDevice8>& D3DDevice);
    // Rewrites the positions only; faces must keep their corners and materials.
    void UpdateVertexBuffersVertices(const com::Ref<Direct3DDevice8>& D3DDevice);
    int32_t GetVertexBufferCount();
    com::Ref<Direct3DVertexBuffer8> GetVertexBuffer(int32_t Index);
    int32_t GetVertexSize() { return int32_t(sizeof(ZintraVertexDX8)); }
    com::Ref<ZintraMaterialTwo> GetMaterial(int32_t Index);
    int32_t GetVertexFormat() { return kVertexFormatDX8; }
    // Never raises: 0 for an entry without triangles or outside the lists.
    int32_t GetPrimitiveCount(int32_t Index);
    void ReleaseVertexBuffer();

    // ---- library-internal ----
    const com::Ref<rm::MeshBuilder>& StandardMeshBuilder() const { return standard_; }
    void SetStandardMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { standard_ = mb; }
    const com::Ref<rm::MeshBuilder>& RenderMeshBuilder() const { return render_; }
    void SetRenderMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { render_ = mb; }
    const com::Ref<rm::MeshBuilder>& VisualMeshBuilder() const { return visual_; }
    void SetVisualMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { visual_ = mb; }
    // The render mesh builder unless UpdateMode is ZGXStandard.
    const com::Ref<rm::MeshBuilder>& CurrentMeshBuilder() const;
    const com::Ref<ZintraSceneGraph>& SceneGraph() const { return sceneGraph_; }
    void SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph);

    // Older names of UpdateMode.
    ZGXObjectMode UpdateModeValue() const { return updateMode_; }
    void SetUpdateModeValue(ZGXObjectMode mode) { updateMode_ = mode; }

    // Replaces the current mesh builder's content with a copy of mesh, as
    // Load does with a file's mesh.
    void LoadMesh(const rm::MeshBuilder& mesh);

    bool ModelCurrent() const { return modelCurrent_; }
    bool MaterialListCurrent() const { return materialListCurrent_; }
    bool RMDataCurrent() const { return rmDataCurrent_; }
    void SetModelCurrent(bool v) { modelCurrent_ = v; }
    void SetMaterialListCurrent(bool v) { materialListCurrent_ = v; }
    void SetRMDataCurrent(bool v) { rmDataCurrent_ = v; }
    // The model and the face material list are out of date.
    void ResetBuildFlags();

    int32_t Quality() const { return quality_; }
    const ZGXAttributes& Attributes() const { return attributes_; }
    // True when the shown mesh is built from the model (mirrored, smoothed
    // or a patch).
    bool ShownMeshDerived() const;

    // Open access to a level or the material list ends the position-only
    // path until the next capture and emission.
    ZGXObject& Level(int32_t i) {
        DropPositionSync();
        return levels_.at(size_t(i));
    }
    const ZGXObject& Level(int32_t i) const { return levels_.at(size_t(i)); }
    ZGXObject& MirrorModel() { return mirrorModel_; }
    std::vector<ZGXMaterial>& FaceMaterialList() {
        DropPositionSync();
        return faceMaterialList_;
    }
    int32_t& FaceMaterialListCount() {
        DropPositionSync();
        return faceMaterialListCount_;
    }
    const std::vector<ZGXPointUV>& PointUVList() const { return pointUVList_; }
    int32_t PointUVListCount() const { return pointUVListCount_; }
    const std::vector<ZintraVertexBufferDX8>& VertexLists() const { return vertexLists_; }

    // Writes level L into mesh builder B (nothing while RMDataCurrent, or
    // for a level without points or faces): one vertex per distinct point
    // and texture coordinate, and a shared material per FaceMaterialList
    // entry. True when it wrote B.
    bool EmitModel(const com::Ref<rm::MeshBuilder>& B, ZGXObject& L,
                   const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                   int32_t TextureListCount);
    void AddRMFaces(const com::Ref<rm::MeshBuilder>& B, int32_t VertexCount,
                    const std::vector<ZGXVector>& Vertices, int32_t NormalCount,
                    const std::vector<ZGXVector>& Normals, const std::vector<int32_t>& Data,
                    com::Ref<ZintraFaceArray>* FaceArray);
    void SetRMTextureCoordinates(const com::Ref<rm::MeshBuilder>& B, int32_t Index, float U,
                                 float V);
    // Reads the current mesh builder into level 0 unless ModelCurrent.
    void CaptureModel();
    // Empties the level's lists and gives it four empty 256-bucket tables;
    // its MaterialList and translation lists stay.
    static void ClearLevel(ZGXObject& L);
    // One normal per used point: the normalised sum of the normals of the
    // faces around it. KeepIndexes: the faces are those of the last call,
    // whose normal entries only get their new directions.
    void GenerateVertexNormals(ZGXObject& L, bool KeepIndexes = false);
    // Rebuilds the list of distinct face materials unless it is current;
    // every face then carries the shared material whose application data
    // is its entry.
    void CaptureFaceMaterials(std::vector<ZGXMaterial>& List, int32_t& Count);
    // Load's work: the file read here unless `read` holds it.
    void LoadFrom(const std::string& fileName, const rm::xfile::XFileData* read);
    // Stores the faces in a level without faces and builds its edges.
    void BuildFacesAndEdges(ZGXObject& TargetLevel, const std::vector<ZGXFace>& NewFaces,
                            int32_t NewFaceCount);

    // ---- the model passes ----
    // A level whose every face is cut into one quad per corner; links each
    // source face to its centre and each source edge to its midpoint.
    ZGXObject DivideLevel(ZGXObject& SourceLevel);
    // Moves the points of Destination, divided from Source, by the
    // subdivision rules, blended back by Tension; the angle filter limits
    // the moves to flatter (ZGXGreaterThan) or sharper (ZGXLessThan) spots.
    void SmoothLevel(const ZGXObject& Source, ZGXObject& Destination, ZGXCondition Condition,
                     float Angle, float Tension);
    // Puts the points of a level divided from Source back at the positions
    // that Source's points give now; faces and links stay.
    void RefreshDividedPoints(const ZGXObject& Source, ZGXObject& Destination);
    // Gives every corner a normal chosen from its two edges: smooth edges
    // bend by less than CreaseAngle (degrees).
    void CreaseLevel(ZGXObject& Level, float CreaseAngle);
    // The source with a reflected copy across the plane at MirrorPlane along
    // ReflectAxis (1 x, 2 y, else z). Faces are built only when the face
    // structure differs from PreviousMirror's (StructureChanged comes back
    // True); otherwise only the points are filled.
    ZGXObject MirrorLevel(const ZGXObject& SourceLevel, ZGXAxis ReflectAxis,
                          const ZGXObject& PreviousMirror, bool& StructureChanged,
                          float MirrorPlane);
    // The curve surface of an R x C control grid (column c, row r is point
    // c x R + r) into Destination's points; with BuildFaces also its quads.
    void EvaluatePatch(ZGXObject& Destination, int32_t R, int32_t C, const std::vector<float>& x,
                       const std::vector<float>& Y, const std::vector<float>& Z,
                       const std::vector<float>& W, float Quality, int32_t CurveType,
                       bool BuildFaces);
    void BuildPatchFaces(ZGXObject& Level, int32_t SC, int32_t SR);

private:
    // What BuildRMData's last emission left, so that a capture after edits
    // that moved vertices only, and the emission after it, can keep faces,
    // edges and the point merge instead of rebuilding them.
    struct PositionSync {
        // Level 0 is a capture (of captureVertexCount vertices) whose
        // points, faces, edges and texture coordinates are unchanged since.
        bool captured = false;
        int32_t captureVertexCount = 0;
        // builder holds level 0 as BuildRMData emitted it, apart from
        // vertex positions, while its change count is still changes.
        bool emitted = false;
        // Level 0 was captured back from that emission without a rebuild.
        bool chain = false;
        com::Ref<rm::MeshBuilder> builder;
        uint64_t changes = 0;
        std::vector<ZGXVector> positions;  // each point as emitted
        std::vector<int32_t> firstVertex;  // each point's first vertex
        // The points by first use, which is how a capture numbers them,
        // when that is not their order (empty when it is).
        std::vector<int32_t> order;
        std::vector<int32_t> data;  // the emitted face data
        // Every corner of level 0 still has the normal index emitted.
        bool cornerNormalsEmitted = false;
        std::vector<ZGXMaterial> entries;                // the face-material list emitted
        std::vector<com::Ref<ZintraTexture2>> textures;  // bound to each entry
        std::vector<int32_t> firstFace;                  // each entry's first face
        std::vector<ZGXMaterial> records;                // what that face read as then
        // Reading the face materials back gives the same list: faces take
        // the entries in order and each reads as its own entry.
        bool materialsReadBack = false;
    };
    void DropPositionSync();
    // Drops the sync when Level is level 0.
    void LevelEdited(const ZGXObject& Level);
    // Level's corners got other normal indexes.
    void CornerNormalsEdited(const ZGXObject& Level);
    // The capture of a mesh builder whose vertices alone moved since the
    // last emission; false (nothing of value written) when it does not apply.
    bool CapturePositionsOnly();
    // The emission over the faces already in the mesh builder; false, with
    // the mesh builder untouched, when the faces would differ.
    bool EmitPositionsOnly(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                           int32_t TextureListCount);
    void RecordPositionSync();
    // True when the mesh builder is as the sync expects: an edit of normal
    // values alone then keeps it, as the capture reads normals afresh and
    // the emission rewrites them all.
    bool NormalValuesKeepSync();

    rm::MeshBuilder& Current() const;
    float CreaseAngleOf() const;
    // One curve of n control points into m samples by the curve type.
    void EvaluateCurve(int32_t CurveType, int32_t n, std::span<const float> x,
                       std::span<const float> Y, std::span<const float> Z, std::span<const float> W,
                       int32_t m, std::span<float> OutX, std::span<float> OutY,
                       std::span<float> OutZ);
    // Empties, divides or refreshes and smooths levels 1 to n.
    void BuildSmoothedLevels(bool pointRefresh);
    // A point refresh of levels 1 to n that recomputes only what the points
    // of level 0 that moved since the last build reach; Moved comes back as
    // the points of level n it changed. False, with nothing changed, when
    // the state the last build left does not fit (the caller knows whether
    // it left any).
    bool RefreshMovedPoints(int32_t levels, std::vector<int32_t>& Moved);
    // Records what RefreshMovedPoints starts from after a build of levels
    // 1 to n; Checked: their layout is known to fit already.
    void KeepRefreshState(int32_t levels, bool Checked);
    // SmoothLevel over the given vertex and edge points only (all: none).
    void SmoothLevelPart(const ZGXObject& Source, ZGXObject& Destination, ZGXCondition Condition,
                         float Angle, float Tension, const std::vector<int32_t>* Vertices,
                         const std::vector<int32_t>* Edges);
    // GenerateVertexNormals with the indexes kept, for the faces around
    // the given points.
    void RefreshVertexNormals(ZGXObject& L, const std::vector<int32_t>& Points);
    // Emits L into the render mesh builder, or only moves its vertices and
    // normals when the counts still match.
    void ShowLevel(ZGXObject& L, bool pointRefresh,
                   const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                   int32_t TextureListCount);
    void FinishWireframe();
    // Re-reads the model unless only points are to follow; true for a
    // point refresh.
    bool StartVisual(bool FullRebuild);
    void MirrorInto(const ZGXObject& Source, float Plane, bool& pointRefresh);
    void BuildPatchVisual(const std::vector<com::Ref<ZintraTexture2>>& TextureList,
                          int32_t TextureListCount, bool FullRebuild);
    void CaptureFaceMaterial(rm::Face& Face, std::vector<ZGXMaterial>& List,
                             std::vector<com::Ref<rm::Material>>& RMMaterialList, int32_t& Count);
    // The face's material, given a new one of power 0 when it has none.
    com::Ref<rm::Material> MaterialOf(rm::Face& Face);
    // True when an edit of the current mesh builder is to be copied into
    // level 0; otherwise the model is marked out of date.
    bool WritesThrough();
    void WriteThroughAllPoints();
    // Fans the faces of the current mesh builder into the vertex lists;
    // all fields or the positions only.
    void FillVertexLists(bool positionsOnly);
    void MakeVertexBuffers(const com::Ref<Direct3DDevice8>& device);

    com::Ref<rm::MeshBuilder> standard_, render_, visual_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
    std::function<void(int64_t)> workWatch_;
    int64_t facesMade_ = 0;
    // Tells the watch, if any, of the faces made so far.
    void ReportWork();
    std::array<ZGXObject, kLevelCount> levels_;
    // The lists of a cleared derived level, kept for its next division:
    // their entries lend the room of their own lists to the new ones.
    struct LevelRoom {
        std::vector<ZGXPoint> points;
        std::vector<ZGXEdge> edges;
        std::vector<ZGXFace> faces;
    };
    std::array<LevelRoom, kLevelCount> rooms_;
    // Keeps level i's lists in its room before the level is cleared.
    void KeepRoom(int32_t i);
    ZGXObject DivideLevel(ZGXObject& SourceLevel, LevelRoom& Room);
    // BuildFacesAndEdges on a level without face entries, taking the faces'
    // entries over instead of copying them.
    void AdoptFacesAndEdges(ZGXObject& TargetLevel, std::vector<ZGXFace>&& NewFaces,
                            int32_t NewFaceCount);
    // Links corner by corner face i of L, whose points are in place, to its
    // edges, and its points and edges to it.
    static void LinkFace(ZGXObject& L, ZGXFace& face, int32_t i);
    ZGXObject mirrorModel_;
    std::vector<ZGXMaterial> faceMaterialList_;
    int32_t faceMaterialListCount_ = 0;
    std::vector<ZGXPointUV> pointUVList_;
    int32_t pointUVListCount_ = 0;
    ZGXAttributes attributes_;
    int32_t quality_ = rm::quality::Default;
    ZGXObjectMode visualMode_ = ZGXStandard;
    ZGXObjectMode updateMode_ = ZGXStandard;
    ZGXOperationControl operationControl_ = ZGXOperationControlNone;
    int32_t controlLatitude_ = 0, controlLongitude_ = 0;
    ZGXVector controlPosition_, controlDirection_, controlUp_;
    bool modelCurrent_ = false;
    bool materialListCurrent_ = false;
    bool rmDataCurrent_ = true;
    std::vector<ZintraVertexBufferDX8> vertexLists_;
    std::vector<com::Ref<Direct3DVertexBuffer8>> vertexBuffers_;
    std::vector<int32_t> lastVertex_;
    // What the last build of a smoothed surface left for the next point
    // refresh: level 0's points, the shown level's face normals and a hash
    // of the derived levels' points.
    struct RefreshState {
        bool valid = false;
        std::vector<ZGXVector> base;
        std::vector<ZGXVector> faceNormals;
        uint64_t derivedHash = 0;
    } refresh_;
    PositionSync sync_;
};

}  // namespace ZintraSG
