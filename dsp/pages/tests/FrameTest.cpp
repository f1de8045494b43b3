#include "PageHost.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace pagetest;

namespace {

class PageBasics : public PageHost {};

TEST_F(PageBasics, InfoAndObjectRules) {
    struct Case {
        const CLSID* clsid;
        const char* title;
        const char* doc;
    } cases[] = {
        {&dsp::CLSID_DSPDMOProp, "General Setting", "Property Page 1 for Norvell DSP DMO"},
        {&dsp::CLSID_DSPDMOProp_Echo, "Echo", "Property Page 2 for Norvell DSP DMO"},
    };
    dsppages::RegisterPages();
    auto dspObject = Create<IUnknown>(dsp::CLSID_DSP, IID_IUnknown);
    auto buffer = MemoryBuffer::Create(4);  // answers no property set
    for (const auto& c : cases) {
        auto p = Create<IPropertyPage>(*c.clsid, IID_IPropertyPage);
        ASSERT_TRUE(p) << c.title;
        PROPPAGEINFO info{};
        ASSERT_EQ(p->GetPageInfo(&info), S_OK);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.docString, c.doc);
        IUnknown* two[] = {dspObject.get(), dspObject.get()};
        EXPECT_EQ(p->SetObjects(0, nullptr), E_UNEXPECTED) << c.title;
        EXPECT_EQ(p->SetObjects(2, two), E_UNEXPECTED) << c.title;
        IUnknown* other = buffer.get();
        EXPECT_EQ(p->SetObjects(1, &other), E_NOINTERFACE) << c.title;
        EXPECT_EQ(p->SetObjects(1, two), S_OK) << c.title;
    }
}

TEST_F(PageBasics, ClassObjectsCreateNothingUntilPagesRegister) {
    dsp::SetPageCreator(dsp::CLSID_DSPDMOProp, nullptr);
    Ptr<IClassFactory> f;
    ASSERT_EQ(DllGetClassObject(&dsp::CLSID_DSPDMOProp, &IID_IClassFactory, f.putVoid()), S_OK);
    Ptr<IPropertyPage> p;
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IPropertyPage, p.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    dsppages::RegisterPages();
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IPropertyPage, p.putVoid()), S_OK);
}

TEST_F(PageBasics, AChangeWithoutObjectStaysDirtyUntilHiddenWithOne) {
    dsppages::RegisterPages();
    page = Create<IPropertyPage>(dsp::CLSID_DSPDMOProp, IID_IPropertyPage);
    ASSERT_TRUE(page);
    Ptr<CountingSite> site(new CountingSite);
    ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
    ASSERT_EQ(page->Activate(&parent), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    Find<QCheckBox>("surround")->click();
    EXPECT_EQ(site->changes,
              (std::vector<uint32_t>{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE}));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), E_UNEXPECTED);
    Find<QCheckBox>("echo")->click();
    EXPECT_EQ(site->changes.size(), 1u);  // told once while dirty

    dspObject = Create<IUnknown>(dsp::CLSID_DSP, IID_IUnknown);
    IUnknown* obj = dspObject.get();
    ASSERT_EQ(page->SetObjects(1, &obj), S_OK);
    ASSERT_EQ(dspObject->QueryInterface(IID_IKsPropertySet, props.putVoid()), S_OK);
    // Hiding the page applies what it holds.
    ASSERT_EQ(page->Show(false), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(Get32(102), 1);
    EXPECT_EQ(Get32(105), 1);

    // Each later change tells the site again and is applied at once.
    Find<QCheckBox>("surround")->click();
    EXPECT_EQ(site->changes.size(), 2u);
    EXPECT_EQ(Get32(102), 0);
    page->SetPageSite(nullptr);
    EXPECT_EQ(site->AddRef(), 2u);  // the page let the site go
    site->Release();
}

TEST(Frame, OpensTheObjectsPagesAndLetsThemGo) {
    EnsureApp();
    auto dspObject = Create<IUnknown>(dsp::CLSID_DSP, IID_IUnknown);
    Ptr<IKsPropertySet> props;
    ASSERT_EQ(dspObject->QueryInterface(IID_IKsPropertySet, props.putVoid()), S_OK);
    {
        dsppages::PropertyFrame frame(dspObject.get(), "Norvell DSP DMO");
        EXPECT_EQ(frame.status(), S_OK);
        EXPECT_EQ(frame.windowTitle(), "Norvell DSP DMO Properties");
        ASSERT_EQ(frame.pageCount(), 2);
        EXPECT_EQ(frame.tabs()->tabText(0), "General Setting");
        EXPECT_EQ(frame.tabs()->tabText(1), "Echo");

        // A change on a page reaches the live object at once.
        frame.findChild<QCheckBox*>("surround")->click();
        int32_t v = 0;
        uint32_t got = 0;
        ASSERT_EQ(props->Get(dsp::PROPSET_DSP, 102, nullptr, 0, &v, 4, &got), S_OK);
        EXPECT_EQ(v, 1);
        QApplication::processEvents();
        auto* apply = frame.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
        EXPECT_FALSE(apply->isEnabled());  // nothing is left to apply

        // The Echo page sees what the General page switched on.
        frame.findChild<QCheckBox*>("echo")->click();
        frame.tabs()->setCurrentIndex(1);
        frame.page(1)->Deactivate();
        frame.page(1)->Activate(frame.tabs()->widget(1));
        auto* enable = frame.tabs()->widget(1)->findChild<QCheckBox*>("enable");
        ASSERT_NE(enable, nullptr);
        EXPECT_TRUE(enable->isChecked());

        frame.accept();
        EXPECT_EQ(frame.pageCount(), 0);
    }
    // Pages and frame have let the object go.
    EXPECT_EQ(dspObject->AddRef(), 3u);  // ours, the property set's and this one
    dspObject->Release();
}

TEST(Frame, AnObjectWithoutPagesOpensNothing) {
    EnsureApp();
    auto buffer = MemoryBuffer::Create(4);
    dsppages::PropertyFrame frame(buffer.get(), "x");
    EXPECT_EQ(frame.status(), E_NOINTERFACE);
    EXPECT_EQ(frame.pageCount(), 0);
    EXPECT_EQ(dsppages::ShowPropertyFrame(buffer.get(), "x"), E_NOINTERFACE);
}

}  // namespace
