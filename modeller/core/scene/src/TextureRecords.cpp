// Finding or adding the Texture row of five texture values; a program
// temporary image is kept in its row.
#include "SceneInternal.h"
#include "scene/clsSceneDataBase.h"

#include <document/modDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>

namespace scene {

namespace {

// The four file names as rows keep them: the program folder in place of a
// leading ".".
struct ResolvedNames {
    // Texture, overlay, bump map and alpha map, in the order of the constructor's arguments.
    std::string t, o, b, a;
    ResolvedNames(const std::string& texture, const std::string& overlay,
                  const std::string& bumpMap, const std::string& alphaMap)
        : t(modFile::ResolveApplicationPath(texture)),
          o(modFile::ResolveApplicationPath(overlay)),
          b(modFile::ResolveApplicationPath(bumpMap)),
          a(modFile::ResolveApplicationPath(alphaMap)) {}
};

// Empty names are stored as NULL, which is what AddCondition looks for; an empty string in the row
// would not be found again.
dao::Value NameOrNull(const std::string& name) {
    return name.empty() ? dao::Value() : dao::Value(name);
}

// "Field = ?" with the value bound, or "Field IS NULL" for an empty name.
void AddCondition(std::string& sql, std::vector<dao::Value>& params, const char* field,
                  const std::string& resolved) {
    // The first condition opens the WHERE clause and later ones extend it. With only a texture
    // name the caller gets " WHERE Texture = ? AND Overlay IS NULL AND Bumpmap IS NULL AND
    // Alphamap IS NULL" and one bound value.
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += field;
    // In SQL a comparison with NULL by "=" is never true, so an empty name needs its own form.
    if (resolved.empty()) {
        sql += " IS NULL";
    } else {
        sql += " = ?";
        params.emplace_back(resolved);
    }
}

}  // namespace

// Looks for a row with the resolved names and returns its runtime texture, loading it if needed;
// without such a row AddDBTexture makes one.
com::Ref<ZintraSG::ZintraTexture2> clsSceneDataBase::GetTexture(const std::string& texture,
                                                                const std::string& overlay,
                                                                int32_t overlayTransparency,
                                                                const std::string& bumpMap,
                                                                const std::string& alphaMap) {
    return util::Trapped(kSceneSource, [&]() -> com::Ref<ZintraSG::ZintraTexture2> {
        const ResolvedNames names(texture, overlay, bumpMap, alphaMap);
        const std::string &t = names.t, &o = names.o, &b = names.b, &a = names.a;
        const bool noNames = t.empty() && o.empty() && b.empty() && a.empty();

        std::string where;
        std::vector<dao::Value> params;
        AddCondition(where, params, "Texture", t);
        AddCondition(where, params, "Overlay", o);
        // The transparency only tells rows apart when there is an overlay. Its value must be added
        // here, between overlay and bump map, because parameters are bound by position.
        if (!o.empty()) {
            where += " AND OverlayTransparency = ?";
            params.emplace_back(overlayTransparency);
        }
        AddCondition(where, params, "Bumpmap", b);
        AddCondition(where, params, "Alphamap", a);
        auto rs =
            dbsScene_->OpenRecordset("SELECT ID FROM Texture" + where + " ORDER BY ID", params);
        // Of several equal rows the one with the lowest ID is taken; 0 stands for no row.
        const int32_t found = rs->Eof() ? 0 : rs->Collect("ID").AsLong();
        rs->Close();

        if (found != 0) {
            // Row 7 has its runtime entry under KeyOf(713). An entry without a texture object
            // counts as not loaded.
            if (auto entry = colTextures_->Item(KeyOf(found * 100 + 13));
                entry && entry->rmtTexture)
                return entry->rmtTexture;
            if (noNames) return nullptr;
            return LoadTexture(texture, overlay, overlayTransparency, bumpMap, alphaMap, found);
        }
        // A call without names never adds a row.
        if (noNames) return nullptr;
        return AddDBTexture(texture, overlay, overlayTransparency, bumpMap, alphaMap);
    });
}

// Adds a row without looking for an equal one; GetTexture makes that check first.
com::Ref<ZintraSG::ZintraTexture2> clsSceneDataBase::AddDBTexture(const std::string& texture,
                                                                  const std::string& overlay,
                                                                  int32_t overlayTransparency,
                                                                  const std::string& bumpMap,
                                                                  const std::string& alphaMap) {
    return util::Trapped(kSceneSource, [&]() -> com::Ref<ZintraSG::ZintraTexture2> {
        const ResolvedNames names(texture, overlay, bumpMap, alphaMap);
        const std::string &t = names.t, &o = names.o, &b = names.b, &a = names.a;
        auto rs = dbsScene_->OpenRecordset("Texture", dao::dbOpenTable);
        rs->AddNew();
        // Name keeps the texture name as it was passed, while Texture holds the resolved path.
        rs->SetCollect("Name", NameOrNull(texture));
        rs->SetCollect("Texture", NameOrNull(t));
        rs->SetCollect("Overlay", NameOrNull(o));
        rs->SetCollect("OverlayTransparency", overlayTransparency);
        rs->SetCollect("Bumpmap", NameOrNull(b));
        rs->SetCollect("Alphamap", NameOrNull(a));
        std::string folder, base, extension;
        modFile::SplitPath(texture, folder, base, extension);
        // Tests for a prefix: "~ZTR5" passes, "a~ZTR5" does not. The image has to go in before
        // Update, while the new row is still open for writing.
        if (base.rfind("~ZTR", 0) == 0)
            internal::Quietly([&] { modDataBase::PutFileChunk(t, *rs->Fields("TextureImage")); });
        rs->Update();
        // Moves to the row just added, which is not current after Update, to read the ID it was
        // given.
        rs->SetBookmark(rs->LastModified());
        const int32_t id = rs->Collect("ID").AsLong();
        rs->Close();
        try {
            return LoadTexture(t, o, overlayTransparency, b, a, id);
        } catch (const com::Error&) {
            // The row is already written and stays, even though its picture could not be loaded.
            return nullptr;
        }
    });
}

}  // namespace scene
