/*
 * Shows an object's property pages as tabs of one dialog. The constructor asks the object for its
 * page classes, and open() creates, connects and activates each; a page that fails gets no tab,
 * and the first error is kept for ShowPropertyFrame(). Pages report changes through one shared
 * Site, which drives the Apply button. However the dialog ends, closePages() takes down the page
 * windows and cuts their link to the Site before the pages are let go.
 */
#include "dsppages/Pages.h"

#include "DSPDMOProp.h"
#include "DSPDMOProp_Echo.h"
#include "dsp/DSP.h"
#include "dsp/Module.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <new>

using namespace dmo;

namespace dsppages {

namespace {
// The module's class objects take over the one reference a page is made with.
IUnknown* created(PropertyPage* page) {
    // A failed nothrow allocation passes through as null.
    if (page) page->AddRef();
    return page;
}
}  // namespace

void RegisterPages() {
    dsp::SetPageCreator(dsp::CLSID_DSPDMOProp,
                        [] { return created(new (std::nothrow) DSPDMOProp()); });
    dsp::SetPageCreator(dsp::CLSID_DSPDMOProp_Echo,
                        [] { return created(new (std::nothrow) DSPDMOProp_Echo()); });
}

// Hears the pages' status changes for the frame. The frame holds one
// reference and detaches it before it goes.
class PropertyFrame::Site final : public Unknown<IPropertyPageSite> {
public:
    explicit Site(PropertyFrame* frame) : frame_(frame) {}
    HRESULT OnStatusChange(uint32_t flags) override {
        // The page applies right after telling; look once it has.
        if (frame_ && (flags & PROPPAGESTATUS_DIRTY)) {
            frame_->buttons_->button(QDialogButtonBox::Apply)->setEnabled(true);
            // With the frame as context, the pending call is dropped if the frame is destroyed
            // before the event loop gets to it.
            QTimer::singleShot(0, frame_, [f = frame_] { f->updateApply(); });
        }
        return S_OK;
    }
    // The Site is reference counted and may outlive the frame; after this call a late status
    // change finds no frame and does nothing.
    void detach() { frame_ = nullptr; }

protected:
    const IID& ownIid() const override { return IID_IPropertyPageSite; }

private:
    PropertyFrame* frame_;
};

PropertyFrame::PropertyFrame(IUnknown* object, const QString& caption, QWidget* parent)
    : QDialog(parent), site_(new Site(this)) {
    site_->AddRef();
    setWindowTitle(caption + " Properties");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    buttons_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
    layout->addWidget(buttons_);
    // accept is virtual, so this reaches PropertyFrame::accept(), which applies the pages before
    // the dialog closes.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { applyAll(); });

    RegisterPages();
    Ptr<ISpecifyPropertyPages> specify;
    if (!object) {
        status_ = E_POINTER;
    } else if (HRESULT hr = object->QueryInterface(IID_ISpecifyPropertyPages, specify.putVoid());
               Failed(hr)) {
        status_ = hr;
    } else {
        CAUUID ids{0, nullptr};
        status_ = specify->GetPages(&ids);
        if (Succeeded(status_)) {
            for (uint32_t i = 0; i < ids.cElems; ++i) open(object, ids.pElems[i]);
            // The array from GetPages() is the caller's to free, and the loop above is its last
            // use.
            delete[] ids.pElems;
        }
    }
    // Connected only now because adding the first tab already emits currentChanged, at a time when
    // its page is not yet in pages_. The first page is therefore shown explicitly.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { showPage(i); });
    if (!pages_.empty()) showPage(0);
}

PropertyFrame::~PropertyFrame() {
    // The tabs go after this object's members; they must not call back.
    disconnect(tabs_, nullptr, this, nullptr);
    closePages();
    site_->detach();
    site_->Release();
}

// Each step runs only if the ones before it succeeded, so the failure branch serves them all. The
// page goes into pages_ right after its tab is added, which keeps tab index and page index equal.
void PropertyFrame::open(IUnknown* object, const CLSID& clsid) {
    Ptr<IClassFactory> factory;
    Ptr<IPropertyPage> page;
    PROPPAGEINFO info{};
    HRESULT hr = DllGetClassObject(&clsid, &IID_IClassFactory, factory.putVoid());
    if (Succeeded(hr)) hr = factory->CreateInstance(nullptr, IID_IPropertyPage, page.putVoid());
    if (Succeeded(hr)) hr = page->SetPageSite(site_);
    if (Succeeded(hr)) hr = page->SetObjects(1, &object);
    if (Succeeded(hr)) hr = page->GetPageInfo(&info);
    auto* holder = new QWidget;
    if (Succeeded(hr)) hr = page->Activate(holder);
    if (Failed(hr)) {
        delete holder;
        // Drops the page's reference to the Site, which it may already have taken before a later
        // step failed.
        if (page) page->SetPageSite(nullptr);
        if (status_ == S_OK) status_ = hr;
        return;
    }
    holder->setToolTip(QString::fromStdString(info.docString));
    tabs_->addTab(holder, QString::fromStdString(info.title));
    pages_.push_back(page);
}

// Hiding a page also makes it apply what it holds, so switching tabs loses no pending change. The
// bounds cover -1, both as the start value and as the index the tab widget reports when empty.
void PropertyFrame::showPage(int index) {
    if (current_ >= 0 && current_ < pageCount() && current_ != index) pages_[current_]->Show(false);
    current_ = index;
    if (index >= 0 && index < pageCount()) pages_[index]->Show(true);
}

void PropertyFrame::applyAll() {
    for (auto& p : pages_) p->Apply();
    updateApply();
}

void PropertyFrame::updateApply() {
    bool dirty = false;
    for (auto& p : pages_) dirty = dirty || p->IsPageDirty() == S_OK;
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(dirty);
}

void PropertyFrame::accept() {
    applyAll();
    QDialog::accept();
}

// Accepting and rejecting both end here. The pages close while their tabs still exist, and since
// the list is then empty, the second closePages() in the destructor does nothing.
void PropertyFrame::done(int result) {
    closePages();
    QDialog::done(result);
}

void PropertyFrame::closePages() {
    for (auto& p : pages_) {
        p->Deactivate();
        p->SetPageSite(nullptr);
    }
    pages_.clear();
    current_ = -1;
}

HRESULT ShowPropertyFrame(IUnknown* object, const QString& caption, QWidget* parent) {
    PropertyFrame frame(object, caption, parent);
    // With no page to show, the recorded error is returned, or E_FAIL if the object simply listed
    // none. If only some pages failed, the dialog opens with the rest.
    if (frame.pageCount() == 0) return Failed(frame.status()) ? frame.status() : E_FAIL;
    frame.exec();
    return S_OK;
}

}  // namespace dsppages
