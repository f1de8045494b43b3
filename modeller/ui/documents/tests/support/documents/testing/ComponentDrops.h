// Drops of the component panel's pictures, as the views hand them on, the
// counts of what a drop added and the objects' rows.
#pragma once

#include <documents/ComponentDrop.h>
#include <documents/DocumentWindow.h>

#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>

#include <QLabel>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace documents::testing {

// A component panel picture with its tag and index, dropped at (4, y, 0).
inline void DropPicture(DocumentWindow& w, const std::string& tag, int32_t index = 0,
                        float y = 0.0f) {
    QLabel picture;
    picture.setProperty("Tag", QString::fromStdString(tag));
    picture.setProperty("Index", index);
    AddDroppedComponent(w, &picture, nullptr, nullptr, 4.0f, y, 0.0f);
}
inline int32_t ObjectCount(DocumentWindow& w) {
    return w.Scene()->colMeshBuilders().Count();
}
inline int32_t GroupCount(DocumentWindow& w) {
    return w.Scene()->colFrames().Count();
}
// A field of every Mesh row, by ID.
inline std::vector<std::string> MeshColumn(DocumentWindow& w, const std::string& field) {
    auto rs = w.Scene()->dbsScene()->OpenRecordset("SELECT " + field + " FROM Mesh ORDER BY ID");
    std::vector<std::string> values;
    for (; !rs->Eof(); rs->MoveNext()) values.push_back(rs->Fields(0)->GetValue().AsText());
    rs->Close();
    return values;
}

}  // namespace documents::testing
