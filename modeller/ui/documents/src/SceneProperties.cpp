#include "documents/SceneProperties.h"

#include <com/Error.h>
#include <util/modFile.h>

#include <QtGlobal>

namespace documents {

namespace {

const SceneProperties kNewDocument{};

// A field read without a test: a Null takes the new-document default rather
// than failing the whole load.
template <class T>
void Read(dao::Recordset& rs, const char* name, T& field, const T& newDocument) {
    const dao::Value v = rs.Collect(name);
    if (v.IsNull()) {
        qWarning("Properties.%s is Null; the default is used.", name);
        field = newDocument;
        return;
    }
    if constexpr (std::is_same_v<T, float>)
        field = v.AsSingle();
    else
        field = v.AsLong();
}

// A field the table may lack: none, Null or unreadable.
dao::Value Optional(dao::Recordset& rs, const char* name) {
    auto f = rs.Fields().Find(name);
    return f ? f->GetValue() : dao::Value();
}

}  // namespace

editviews::SceneBackgroundProperties SceneBackground(const SceneProperties& p) {
    editviews::SceneBackgroundProperties b;
    b.TextureQuality = p.TextureQuality;
    b.FogMode = p.FogMode;
    b.FogLinearStart = p.FogLinearStart;
    b.FogLinearmaximum = p.FogLinearMaximum;
    b.FogExponentialDensity = p.FogExponentialDensity;
    b.FogColor = p.FogColor;
    b.BackgroundColor = p.BackgroundColor;
    b.BackgroundImage = p.BackgroundImage;
    return b;
}

void ReadSceneProperties(dao::Database& db, SceneProperties& p) {
    auto rs = db.OpenRecordset("Properties", dao::dbOpenDynaset);
    struct Closer {
        dao::Recordset& rs;
        ~Closer() {
            try {
                rs.Close();
            } catch (...) {
            }
        }
    } closer{*rs};
    if (rs->Eof()) com::Raise(3021, "modMain", "No current record.");
    Read(*rs, "TextureQuality", p.TextureQuality, kNewDocument.TextureQuality);
    Read(*rs, "FogMode", p.FogMode, kNewDocument.FogMode);
    Read(*rs, "FogLinearStart", p.FogLinearStart, kNewDocument.FogLinearStart);
    Read(*rs, "FogLinearMaximum", p.FogLinearMaximum, kNewDocument.FogLinearMaximum);
    Read(*rs, "FogExponentialDensity", p.FogExponentialDensity, kNewDocument.FogExponentialDensity);
    Read(*rs, "FogColor", p.FogColor, kNewDocument.FogColor);
    if (!rs->Collect("RaytraceMediaScatterColor").IsNull()) {
        Read(*rs, "RaytraceMediaScatterColor", p.RaytraceMediaScatterColor,
             kNewDocument.RaytraceMediaScatterColor);
        Read(*rs, "RaytraceMediaScatterExtinction", p.RaytraceMediaScatterExtinction,
             kNewDocument.RaytraceMediaScatterExtinction);
        Read(*rs, "RaytraceRadiosityRecursionLimit", p.RaytraceRadiosityRecursionLimit,
             kNewDocument.RaytraceRadiosityRecursionLimit);
    } else {
        p.RaytraceMediaScatterColor = 0;
        p.RaytraceMediaScatterExtinction = 0.11f;
        p.RaytraceRadiosityRecursionLimit = 0;
    }
    // A present value that does not convert keeps the field's previous value.
    const dao::Value image = Optional(*rs, "BackgroundImage");
    if (image.IsNull()) {
        p.BackgroundImage.clear();
    } else {
        try {
            p.BackgroundImage = modFile::ResolveApplicationPath(image.AsText());
        } catch (const com::Error&) {
        }
    }
    const dao::Value color = Optional(*rs, "BackgroundColor");
    if (color.IsNull()) {
        p.BackgroundColor = 0;
    } else {
        try {
            p.BackgroundColor = color.AsLong();
        } catch (const com::Error&) {
        }
    }
    Read(*rs, "AnimationKeyFrames", p.AnimationKeyFrames, kNewDocument.AnimationKeyFrames);
    Read(*rs, "AnimationKeyFramesPerSecond", p.AnimationKeyFramesPerSecond,
         kNewDocument.AnimationKeyFramesPerSecond);
    if (!rs->Collect("ShadowTargetPointX").IsNull()) {
        Read(*rs, "ShadowTargetPointX", p.ShadowTargetPointX, kNewDocument.ShadowTargetPointX);
        Read(*rs, "ShadowTargetPointY", p.ShadowTargetPointY, kNewDocument.ShadowTargetPointY);
        Read(*rs, "ShadowTargetPointZ", p.ShadowTargetPointZ, kNewDocument.ShadowTargetPointZ);
        Read(*rs, "ShadowTargetNormalX", p.ShadowTargetNormalX, kNewDocument.ShadowTargetNormalX);
        Read(*rs, "ShadowTargetNormalY", p.ShadowTargetNormalY, kNewDocument.ShadowTargetNormalY);
        Read(*rs, "ShadowTargetNormalZ", p.ShadowTargetNormalZ, kNewDocument.ShadowTargetNormalZ);
    } else {
        p.ShadowTargetPointX = 0;
        p.ShadowTargetPointY = 0.001f;
        p.ShadowTargetPointZ = 0;
        p.ShadowTargetNormalX = 0;
        p.ShadowTargetNormalY = 1;
        p.ShadowTargetNormalZ = 0;
    }
}

TimeSlider SliderFor(const SceneProperties& p) {
    TimeSlider s;
    s.TickFrequency = p.AnimationKeyFramesPerSecond;
    s.Min = 0;
    s.Max = p.AnimationKeyFrames;
    s.SelStart = 0;
    s.SelLength = s.Max;
    s.Value = s.Min;
    s.Time = "0.00";
    return s;
}

}  // namespace documents
