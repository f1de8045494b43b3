// The motion table as keys of the joint groups. The file's z axis is
// mirrored: positions negate z, turns about X and Y are negated.
#include "formats/modImportBVH.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <dialogs/frmProgress.h>
#include <documents/modMainDocument.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>

#include <QProgressBar>

#include <cmath>

namespace formats::modImportBVH {

namespace {

using ZintraSG::ZGXVector;
using Group = ZintraSG::ZintraGroup2;

constexpr float kPi = 3.141593f;

// The whole number nearest, halves to the even one.
float Nearest(float v) {
    return std::nearbyint(v);
}

// The rows of one key in one transaction: a key is stored whole or not at
// all, and the document commits once per key rather than once per row.
template <class F>
void InOneTransaction(dao::Database& db, F&& step) {
    db.BeginTrans();
    try {
        step();
    } catch (...) {
        try {
            db.Rollback();
        } catch (const com::Error&) {
            // the failure that brought us here is the one to report
        }
        throw;
    }
    db.CommitTrans();
}

}  // namespace

void ImportKeyFrames(scene::clsSceneDataBase& scene, const std::vector<BVHJoint>& joints,
                     const BVHFile& file, const KeyFrameOptions& o, modImport::ImportHost& host) {
    // No frames, or a range outside them: nothing to key.
    if (file.frameCount < 1 || file.triplets < 1 || o.StartKey < 1 || o.EndKey < o.StartKey ||
        o.EndKey > file.frameCount)
        return;
    auto& sg = meshedit::SharedSceneGraph();
    const int32_t S = o.StartKey, E = o.EndKey, R = std::max(o.Repetitions, 0);
    const float t = o.FrameTime, P = float(o.ScaleFactor);
    const float F = float(modMain::SceneProperties().AnimationKeyFramesPerSecond);

    const float bx = file.Motion(0, 0).x, bz = file.Motion(0, 0).Z;
    int32_t L = E;
    float dx = 0, dz = 0, D = 0;
    if (R > 0) {
        L = E - 1;
        dx = P * (file.Motion(E - 1, 0).x - bx) / 1000;
        dz = P * (file.Motion(E - 1, 0).Z - bz) / 1000;
        D = Nearest(float(L - S + 1) * t * F);
    }

    dialogs::frmProgress window(host.Window());
    window.setWindowTitle("Importing");
    QProgressBar& bar = *window.prgProgress;
    const int64_t max = int64_t(R + 1) * int64_t(L - S + 1);
    bar.setRange(1, max > 1 && max <= INT32_MAX ? int(max) : 2);
    bar.setValue(1);
    modProgress::blnProgressActive = true;
    window.show();
    int32_t c = 1;

    dao::Database& db = *scene.dbsScene();
    const auto groupOf = [&](int32_t code) {
        return scene.colFrames().Item(std::to_string(code))->rmfFrame;
    };
    try {
        for (int32_t r = 0; r <= R && modProgress::blnProgressActive; ++r) {
            for (int32_t k = S - 1; k <= L - 1 && modProgress::blnProgressActive; ++k) {
                bar.setValue(c);
                window.setWindowTitle(
                    QString("Importing Key-Frame %1 of %2").arg(bar.value()).arg(bar.maximum()));
                window.repaint();
                host.RenderViews();
                const float N = Nearest(F * (float(k - S + 1) * t));
                const int32_t T = int32_t(Nearest(float(modMain::TimeSlider().Value) + N +
                                                  D * float(r) + float(o.IncludeRelaxedState)));
                const bool relaxedKey = o.IncludeRelaxedState == 1 && r == 0 && k == S - 1;
                // A failure that the handler lets pass runs the key once more.
                util::Trapped(kSource, [&] {
                    InOneTransaction(db, [&] {
                        int32_t q = 0;
                        for (size_t j = 0; j < joints.size(); ++j) {
                            host.HandleMessages();
                            const BVHJoint& joint = joints[j];
                            const com::Ref<Group> G = groupOf(joint.FrameCode);
                            const com::Ref<Group> reference =
                                j == 0 ? G->GetParent()
                                       : groupOf(joints[size_t(joint.Parent)].FrameCode);
                            if (joint.ChannelCount == 6) {
                                const float s = P / 1000;
                                const ZGXVector& m = file.Motion(k, q);
                                G->SetPosition(
                                    reference, ((m.x - bx) * s + dx * float(r)) * float(o.IncludeX),
                                    s * m.Y * float(o.IncludeY),
                                    -(((m.Z - bz) * s + dz * float(r)) * float(o.IncludeZ)));
                                if (relaxedKey) scene.SaveGroup(G, T - 1, false, 1, false);
                                ++q;
                            }
                            const ZGXVector& m = file.Motion(k, q);
                            const float angles[3] = {m.x / 180 * kPi, m.Y / 180 * kPi,
                                                     m.Z / 180 * kPi};
                            ZGXVector X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, dir{0, 0, 1}, up{0, 1, 0};
                            if (j != 0) {
                                const float s = float(joint.Percentage) / 1000;
                                G->SetPosition(reference, s * joint.Offset.x, s * joint.Offset.Y,
                                               s * joint.Offset.Z);
                                if (relaxedKey) scene.SaveGroup(G, T - 1, false, 1, false);
                            }
                            for (int ch = 0; ch < 3; ++ch) {
                                if (angles[ch] == 0) continue;
                                const int32_t code = joint.RotationOrder[size_t(ch)];
                                const ZGXVector axis = code == 0 ? X : code == 1 ? Y : Z;
                                const float turn =
                                    code == 0 || code == 1 ? -angles[ch] : angles[ch];
                                for (ZGXVector* v : {&dir, &up, &X, &Y, &Z})
                                    sg.VectorRotate(*v, *v, axis, turn);
                            }
                            G->SetOrientation(reference, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
                            scene.SaveGroup(G, T, false, 1, false);
                            ++q;
                        }
                    });
                });
                ++c;
            }
        }
    } catch (...) {
        modProgress::blnProgressActive = false;
        throw;
    }
    modProgress::blnProgressActive = false;
    window.close();
}

}  // namespace formats::modImportBVH
