// Finding or adding the Texture row of a layer's or a face's five values.
#include "zscene/clsSceneDataBase.h"

#include <zutil/ErrorTrap.h>

namespace zscene {

namespace {

std::string TextOf(const dao::Value& v) {
    return v.IsNull() ? std::string() : v.AsText();
}

}  // namespace

// Goes through the rows in ID order and takes the first match, adds a row when there is none, and
// then returns the runtime texture of that row.
com::Ref<ZintraSG::ZintraTexture2> clsSceneDataBase::GetTexture(const std::string& texture,
                                                                const std::string& overlay,
                                                                int32_t overlayTransparency,
                                                                const std::string& bumpMap,
                                                                const std::string& alphaMap) {
    return zutil::Trapped(kSceneSource, [&]() -> com::Ref<ZintraSG::ZintraTexture2> {
        int32_t found = 0;
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Texture ORDER BY ID");
        for (; !rs->Eof() && found == 0; rs->MoveNext()) {
            // A NULL field compares as an empty string, so a row matches an empty name either way.
            if (TextOf(rs->Collect("Texture")) != texture ||
                TextOf(rs->Collect("Overlay")) != overlay ||
                TextOf(rs->Collect("Bumpmap")) != bumpMap ||
                TextOf(rs->Collect("Alphamap")) != alphaMap)
                continue;
            dao::Value t = rs->Collect("OverlayTransparency");
            // Without an overlay its transparency does not count: calls with 30 and 70 then share
            // one row.
            if (!overlay.empty() && (t.IsNull() ? 0 : t.AsLong()) != overlayTransparency) continue;
            found = rs->Collect("ID").AsLong();
        }
        rs->Close();
        if (found == 0) {
            // With no names and no matching row there is no texture to make, and no row is added.
            if (texture.empty() && overlay.empty() && bumpMap.empty() && alphaMap.empty())
                return nullptr;
            auto table = dbsScene_->OpenRecordset("Texture", dao::dbOpenTable);
            table->AddNew();
            auto text = [](const std::string& s) {
                return s.empty() ? dao::Value() : dao::Value(s);
            };
            table->SetCollect("Texture", text(texture));
            table->SetCollect("Overlay", text(overlay));
            table->SetCollect("OverlayTransparency", dao::Value(overlayTransparency));
            table->SetCollect("Bumpmap", text(bumpMap));
            table->SetCollect("Alphamap", text(alphaMap));
            table->Update();
            // Update does not leave a DAO recordset on the row just added; the bookmark moves
            // there, so that the ID read is the new one.
            table->SetBookmark(table->LastModified());
            found = table->Collect("ID").AsLong();
            table->Close();
        }
        // The runtime key is built from the row ID: row 7 gives 7 * 100 + 13 = 713. An entry
        // without a texture object is loaded again below.
        if (auto entry = colTextures_->Item(KeyOf(found * 100 + 13)); entry && entry->rmtTexture)
            return entry->rmtTexture;
        return LoadTexture(texture, overlay, overlayTransparency, bumpMap, alphaMap, found);
    });
}

}  // namespace zscene
