#include "skeletons/frmSkeletal.h"

#include "scene/testing/SceneFixture.h"

#include <ZintraEditport/Editport.h>
#include <meshedit/GeometryTrap.h>
#include <win/Modal.h>
#include <win/Settings.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using skeletons::frmSkeletal;
using ZintraSG::ZGXVector;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "skeletons_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class SkeletalDialogTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        EnsureApp();
        SceneTest::SetUp();
        scene_ = NewScene();
        previous_ = win::SetModalRunner([this](QDialog& d) {
            if (inside_) inside_(static_cast<frmSkeletal&>(d));
            return 0;
        });
    }
    void TearDown() override {
        win::SetModalRunner(previous_);
        scene_ = nullptr;
        SceneTest::TearDown();
    }
    // A dialog for a bone of that length over a skin of three points, the
    // inputs given in the caller's order.
    std::unique_ptr<frmSkeletal> Dialog(float length, float origin, float end, float extent = 1,
                                        float weight = 100, float irregular = 1) {
        auto d = std::make_unique<frmSkeletal>(*scene_, nullptr);
        d->lngBoneType = 0;
        d->sngBoneLength = length;
        d->SetsngBoneOriginRange(origin);
        d->SetsngBoneEndRange(end);
        d->sngBoneExtent = extent;
        d->sngBoneWeight = weight;
        d->sngBoneOffsetX = 0.5f;
        d->sngBoneIrregularOffsetZ = 0.25f;
        d->sngBoneExtentIrregular = irregular;
        auto skin = meshedit::SharedSceneGraph().CreateObject();
        skin->AddPoint(0, 0, 0);
        skin->AddPoint(0.2f, 0.1f, 0);
        skin->AddPoint(0, 0.3f, 0.1f);
        d->rmmbSourceMeshBuilder = skin;
        return d;
    }
    // Opens the dialog, runs `inside` while it is shown and ends with OK or
    // Cancel.
    void Run(frmSkeletal& d, bool ok, std::function<void(frmSkeletal&)> inside = {}) {
        inside_ = [&, ok, inside](frmSkeletal& shown) {
            if (inside) inside(shown);
            (ok ? shown.cmdOK : shown.cmdCancel)->click();
        };
        d.blnOKClicked = false;
        d.Show();
        inside_ = {};
    }

    com::Ref<scene::clsSceneDataBase> scene_;
    win::ModalRunner previous_;
    std::function<void(frmSkeletal&)> inside_;
};

TEST_F(SkeletalDialogTest, SlidersShowTheValuesAndChangesComeBackRounded) {
    struct Case {
        float length, origin, extent, weight, irregular;
        int originAt, extentAt, weightAt, irregularAt;
        float originBack, extentBack, weightBack, irregularBack;
    };
    const Case cases[] = {
        // A zero range is a quarter of the length: 0.5 sits on the grid.
        {2, 0, 1, 100, 1, 25, 0, 100, 1, 0.5f, 1, 100, 1},
        // 0.25 is 12.5 on the slider, 12 by ties to even, 0.24 back.
        {1, 0, 1, 100, 1, 12, 0, 100, 1, 0.24f, 1, 100, 1},
        // At the starting position: no change handling, the value stays.
        {1, 0.021f, 1, 100, 1, 1, 0, 100, 1, 0.021f, 1, 100, 1},
        {1, 1, 0.5f, 30, 40, 50, -50, 30, 40, 1, 0.5f, 30, 40},
        {1, 1, 2, 100, 1, 50, 100, 100, 1, 1, 2, 100, 1},
        // Out of range: shown at the nearer end, and that end comes back.
        {1, 3, 2.5f, 150, 0, 100, 100, 100, 1, 2, 2, 100, 1},
        {1, 1, -1, -5, 200, 50, -100, 0, 100, 1, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "length " << c.length << " range " << c.origin << " extent " << c.extent);
        auto d = Dialog(c.length, c.origin, c.origin, c.extent, c.weight, c.irregular);
        Run(*d, true, [&](frmSkeletal& shown) {
            EXPECT_EQ(shown.sldOriginEffectRange->value(), c.originAt);
            EXPECT_EQ(shown.sldEndEffectRange->value(), c.originAt);
            EXPECT_EQ(shown.sldEffectExtent->value(), c.extentAt);
            EXPECT_EQ(shown.sldWeight->value(), c.weightAt);
            EXPECT_EQ(shown.sldEffectExtentIrregular->value(), c.irregularAt);
        });
        EXPECT_TRUE(d->blnOKClicked);
        EXPECT_FLOAT_EQ(d->sngBoneOriginRange(), c.originBack);
        EXPECT_FLOAT_EQ(d->sngBoneEndRange(), c.originBack);
        EXPECT_FLOAT_EQ(d->sngBoneExtent, c.extentBack);
        EXPECT_FLOAT_EQ(d->sngBoneWeight, c.weightBack);
        EXPECT_FLOAT_EQ(d->sngBoneExtentIrregular, c.irregularBack);
        // OK without a drag returns the offsets as they were.
        EXPECT_FLOAT_EQ(d->sngBoneOffsetX, 0.5f);
        EXPECT_FLOAT_EQ(d->sngBoneIrregularOffsetZ, 0.25f);
        EXPECT_FALSE(d->rmmbSourceMeshBuilder);
    }
}

TEST_F(SkeletalDialogTest, DraggedShapesGiveTheOffsetsOnOkAndCancelKeepsThem) {
    for (bool ok : {true, false}) {
        auto d = Dialog(1, 0.5f, 0.5f);
        Run(*d, ok, [&](frmSkeletal& shown) {
            // The range group moved: the sphere goes with it.
            shown.rmfPreviewRange->SetPosition(shown.rmfPreviewBone, 0.1f, 0.2f, 0.3f);
            shown.sldOriginEffectRange->setValue(40);
        });
        EXPECT_EQ(d->blnOKClicked, ok);
        EXPECT_FLOAT_EQ(d->sngBoneOffsetX, ok ? 0.1f : 0.5f);
        EXPECT_FLOAT_EQ(d->sngBoneOffsetY, ok ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(d->sngBoneOffsetZ, ok ? 0.3f : 0.0f);
        EXPECT_FLOAT_EQ(d->sngBoneIrregularOffsetZ, 0.25f);
        EXPECT_FLOAT_EQ(d->sngBoneOriginRange(), 0.8f);
    }
    // The sphere alone: only the irregular offsets change.
    auto d = Dialog(1, 0.5f, 0.5f);
    Run(*d, true, [&](frmSkeletal& shown) {
        shown.rmfPreviewIrregular->SetPosition(shown.rmfPreviewRange, 0, 0.4f, 0);
    });
    EXPECT_FLOAT_EQ(d->sngBoneOffsetX, 0.5f);
    EXPECT_NEAR(d->sngBoneIrregularOffsetY, 0.4f, 1e-6f);
    EXPECT_NEAR(d->sngBoneIrregularOffsetZ, 0.0f, 1e-6f);
}

TEST_F(SkeletalDialogTest, PreviewCameraShapesAndRenders) {
    auto d = Dialog(1, 0.5f, 0.5f);
    Run(*d, true, [&](frmSkeletal& shown) {
        float x = 0, y = 0, z = 0;
        shown.Preview().GetCameraPosition(x, y, z);
        // A skin smaller than 0.6 along every axis: 2 x 0.6 back.
        EXPECT_NEAR(z, -1.2f, 1e-5f);
        EXPECT_EQ(shown.rmmbPreviewRange->GetAppData(), 11);
        EXPECT_EQ(shown.rmmbPreviewIrregular->GetAppData(), 11);
        EXPECT_EQ(shown.rmmbPreviewSkin->GetPointCount(), 3);
        const int32_t renders = shown.RenderCount();
        EXPECT_GT(renders, 0);
        shown.sldWeight->setValue(50);
        EXPECT_EQ(shown.RenderCount(), renders);
        EXPECT_FLOAT_EQ(shown.sngBoneWeight, 50);
        shown.sldEffectExtentIrregular->setValue(50);
        EXPECT_EQ(shown.RenderCount(), renders + 1);
        ZintraSG::ZGXBox box{};
        shown.rmmbPreviewIrregular->GetBox(box);
        EXPECT_NEAR(box.Max.x - box.Min.x, 0.5f, 1e-3f);  // 50% of a length of 1
    });
    // Closed: the preview is gone and the place stored.
    EXPECT_FALSE(d->rmfPreviewBone);
    EXPECT_NE(win::GetSetting("Zintra", "Application", "SkeletalLeft", ""), "");
}

// The layout in twips holds its captions only in the small dialog font.
TEST_F(SkeletalDialogTest, EveryLabelFitsItsBox) {
    auto d = Dialog(1, 0.5f, 0.5f);
    Run(*d, false, [&](frmSkeletal& shown) {
        const auto labels = shown.findChildren<QLabel*>();
        ASSERT_GE(labels.size(), 5);
        for (const QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
            EXPECT_LE(metrics.height(), label->height());
        }
    });
}

TEST_F(SkeletalDialogTest, AZeroLengthBoneKeepsItsSphereFinite) {
    auto d = Dialog(0, 0.5f, 0.5f);
    Run(*d, true, [&](frmSkeletal& shown) {
        for (int at : {30, 60}) {
            shown.sldEffectExtentIrregular->setValue(at);
            std::vector<ZGXVector> points;
            int32_t n = shown.rmmbPreviewIrregular->GetPointCount();
            ASSERT_GT(n, 0);
            shown.rmmbPreviewIrregular->GetPoints(0, n, points);
            for (const ZGXVector& p : points)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.Y) && std::isfinite(p.Z));
        }
    });
    EXPECT_TRUE(d->blnOKClicked);
}

}  // namespace
