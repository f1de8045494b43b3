// Finding or adding the Texture row of five texture values.
#include "zscene/clsSceneDataBase.h"

#include <zutil/ErrorTrap.h>
#include <zutil/modFile.h>

namespace zscene {

namespace {

dao::Value NameValue(const std::string& resolved) {
    return resolved.empty() ? dao::Value() : dao::Value(resolved);
}

// "Field = ?" with the value bound, or "Field IS NULL" for an empty name.
void AddCondition(std::string& sql, std::vector<dao::Value>& params, const char* field,
                  const std::string& resolved) {
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += field;
    if (resolved.empty()) {
        sql += " IS NULL";
    } else {
        sql += " = ?";
        params.emplace_back(resolved);
    }
}

}  // namespace

com::Ref<ZintraSG::ZintraTexture2> clsSceneDataBase::GetTexture(const std::string& texture,
                                                                const std::string& overlay,
                                                                int32_t overlayTransparency,
                                                                const std::string& bumpMap,
                                                                const std::string& alphaMap) {
    return zutil::Trapped(kSceneSource, [&]() -> com::Ref<ZintraSG::ZintraTexture2> {
        const std::string t = modFile::ResolveApplicationPath(texture);
        const std::string o = modFile::ResolveApplicationPath(overlay);
        const std::string b = modFile::ResolveApplicationPath(bumpMap);
        const std::string a = modFile::ResolveApplicationPath(alphaMap);
        const bool noNames = t.empty() && o.empty() && b.empty() && a.empty();

        std::string where;
        std::vector<dao::Value> params;
        AddCondition(where, params, "Texture", t);
        AddCondition(where, params, "Overlay", o);
        if (!o.empty()) {
            where += " AND OverlayTransparency = ?";
            params.emplace_back(overlayTransparency);
        }
        AddCondition(where, params, "Bumpmap", b);
        AddCondition(where, params, "Alphamap", a);
        auto rs =
            dbsScene_->OpenRecordset("SELECT ID FROM Texture" + where + " ORDER BY ID", params);
        const int32_t found = rs->Eof() ? 0 : rs->Collect("ID").AsLong();
        rs->Close();

        if (found != 0) {
            if (auto entry = colTextures_->Item(KeyOf(found * 100 + 13));
                entry && entry->rmtTexture)
                return entry->rmtTexture;
            if (noNames) return nullptr;
            return LoadTexture(texture, overlay, overlayTransparency, bumpMap, alphaMap, found);
        }
        if (noNames) return nullptr;
        auto table = dbsScene_->OpenRecordset("Texture", dao::dbOpenTable);
        table->AddNew();
        table->SetCollect("Texture", NameValue(t));
        table->SetCollect("Overlay", NameValue(o));
        table->SetCollect("OverlayTransparency",
                          o.empty() ? dao::Value() : dao::Value(overlayTransparency));
        table->SetCollect("Bumpmap", NameValue(b));
        table->SetCollect("Alphamap", NameValue(a));
        table->Update();
        table->SetBookmark(table->LastModified());
        const int32_t id = table->Collect("ID").AsLong();
        table->Close();
        return LoadTexture(t, o, overlayTransparency, b, a, id);
    });
}

}  // namespace zscene
