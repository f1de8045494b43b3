// Keyed extra data of exporters and plug-ins. The key is always a query
// parameter: no character of a plug-in's name changes the query.
#include "RecordsInternal.h"

namespace modDataBase {

namespace {
const char* const kByKey = "SELECT * FROM ExtendedAttributes WHERE Key = ?";
}

// Without a record for the key, all three outputs keep what the caller passed in. With one, a Null
// text becomes an empty string, but Null arrays leave the vectors as they were, so a caller who
// reuses vectors must clear them first.
void GetExtendedAttributes(dao::Database& dbsScene, const std::string& key, std::string& dataString,
                           std::vector<float>& dataSingles, std::vector<int32_t>& dataLongs) {
    Trapped([&] {
        auto rs = dbsScene.OpenRecordset(kByKey, {dao::Value(key)}, dao::dbOpenSnapshot);
        if (!rs->Eof()) {
            dao::Value text = rs->Collect("DataString");
            dataString = text.IsNull() ? std::string() : text.AsText();
            GetSinglesChunk(*rs->Fields("DataSingles"), dataSingles);
            GetLongsChunk(*rs->Fields("DataLongs"), dataLongs);
        }
        rs->Close();
    });
}

// Adds a record for a new key and edits the first one found otherwise; Null overwrites whatever an
// earlier call stored in a field that is empty now.
void SetExtendedAttributes(dao::Database& dbsScene, const std::string& key,
                           const std::string& dataString, const std::vector<float>& dataSingles,
                           const std::vector<int32_t>& dataLongs) {
    Trapped([&] {
        auto rs = dbsScene.OpenRecordset(kByKey, {dao::Value(key)}, dao::dbOpenDynaset);
        if (rs->Eof()) {
            rs->AddNew();
            rs->SetCollect("Key", key);
        } else {
            rs->Edit();
        }
        // An empty text is stored as Null, which GetExtendedAttributes turns back into an empty
        // string.
        rs->SetCollect("DataString", dataString.empty() ? dao::Value() : dao::Value(dataString));
        PutOrNull(dataSingles, *rs->Fields("DataSingles"));
        PutOrNull(dataLongs, *rs->Fields("DataLongs"));
        rs->Update();
        rs->Close();
    });
}

}  // namespace modDataBase
