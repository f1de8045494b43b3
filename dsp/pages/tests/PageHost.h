// A live effects object, a page of the module on it, and a property set that
// records what the page sends.
#pragma once

#include "dmo/Host.h"
#include "dsp/DSP.h"
#include "dsp/Module.h"
#include "dsppages/Pages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pagetest {

using namespace dmo;

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "dsppages_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

template <class T>
Ptr<T> Create(const CLSID& clsid, const IID& iid) {
    Ptr<IClassFactory> f;
    EXPECT_EQ(DllGetClassObject(&clsid, &IID_IClassFactory, f.putVoid()), S_OK);
    Ptr<T> obj;
    if (f) {
        EXPECT_EQ(f->CreateInstance(nullptr, iid, obj.putVoid()), S_OK);
    }
    return obj;
}

// Stands in front of a DSP object's property set: passes every call on,
// remembers each Set, and can refuse chosen ids.
class Recorder : public Unknown<IKsPropertySet> {
public:
    explicit Recorder(IKsPropertySet* target) : target_(target) {}
    HRESULT Set(const GUID& set, uint32_t id, void* inst, uint32_t instSize, void* data,
                uint32_t size) override {
        int32_t v = 0;
        if (data && size >= 4) std::memcpy(&v, data, 4);
        sets.emplace_back(id, v);
        if (refused.count(id)) return E_PROP_ID_UNSUPPORTED;
        return target_->Set(set, id, inst, instSize, data, size);
    }
    HRESULT Get(const GUID& set, uint32_t id, void* inst, uint32_t instSize, void* data,
                uint32_t size, uint32_t* returned) override {
        if (refused.count(id)) return E_PROP_ID_UNSUPPORTED;
        return target_->Get(set, id, inst, instSize, data, size, returned);
    }
    HRESULT QuerySupported(const GUID& set, uint32_t id, uint32_t* support) override {
        return target_->QuerySupported(set, id, support);
    }
    std::vector<uint32_t> setIds() const {
        std::vector<uint32_t> ids;
        for (auto& s : sets) ids.push_back(s.first);
        return ids;
    }

    std::vector<std::pair<uint32_t, int32_t>> sets;
    std::set<uint32_t> refused;

protected:
    const IID& ownIid() const override { return IID_IKsPropertySet; }

private:
    Ptr<IKsPropertySet> target_;
};

class CountingSite : public Unknown<IPropertyPageSite> {
public:
    HRESULT OnStatusChange(uint32_t flags) override {
        changes.push_back(flags);
        return S_OK;
    }
    std::vector<uint32_t> changes;

protected:
    const IID& ownIid() const override { return IID_IPropertyPageSite; }
};

// One page of the module bound to a fresh DSP object through a recorder.
class PageHost : public ::testing::Test {
protected:
    void TearDown() override {
        if (page) page->Deactivate();
    }

    void Open(const CLSID& clsid, bool activate = true) {
        dsppages::RegisterPages();
        dspObject = Create<IUnknown>(dsp::CLSID_DSP, IID_IUnknown);
        ASSERT_TRUE(dspObject);
        ASSERT_EQ(dspObject->QueryInterface(IID_IKsPropertySet, props.putVoid()), S_OK);
        recorder = Ptr<Recorder>(new Recorder(props.get()));
        page = Create<IPropertyPage>(clsid, IID_IPropertyPage);
        ASSERT_TRUE(page);
        IUnknown* target = recorder.get();
        ASSERT_EQ(page->SetObjects(1, &target), S_OK);
        if (activate) Activate();
    }
    void Activate() {
        ASSERT_EQ(page->Activate(&parent), S_OK);
        parent.show();
        recorder->sets.clear();
    }

    template <class W>
    W* Find(const char* name) {
        W* w = parent.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    int32_t Get32(uint32_t id) {
        int32_t v = -12345;
        uint32_t got = 0;
        EXPECT_EQ(props->Get(dsp::PROPSET_DSP, id, nullptr, 0, &v, 4, &got), S_OK) << id;
        return v;
    }
    float GetFloat(uint32_t id) {
        int32_t v = Get32(id);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    void Set32(uint32_t id, int32_t v) {
        ASSERT_EQ(props->Set(dsp::PROPSET_DSP, id, nullptr, 0, &v, 4), S_OK) << id;
    }
    void SetFloat(uint32_t id, float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        Set32(id, v);
    }

    // What a user's pick in the list does: the selection, then the close-up.
    static void Choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Types `text` into the edit and leaves it with Return; the words of the box that came, which
    // is answered, or "".
    static std::string Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        std::string said;
        // Runs only inside the box's own loop, and goes with this call.
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text().toStdString();
                box->accept();
            }
        });
        answer.start();
        QTest::keyClick(edit, Qt::Key_Return);
        return said;
    }

    struct App {
        App() { EnsureApp(); }
    } app;  // before any widget
    QWidget parent;
    Ptr<IUnknown> dspObject;
    Ptr<IKsPropertySet> props;
    Ptr<Recorder> recorder;
    Ptr<IPropertyPage> page;
};

}  // namespace pagetest
