// What the module's two pages share: reference counting, the site, the bound
// property set, the dirty flag and the slider/edit pairs.
#pragma once

#include "dmo/Host.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

namespace dsppages {

using dmo::HRESULT;

// A slider with the edit that shows its value. An integer pair's slider runs
// over the value range itself; any other pair's slider runs 0..100 over it.
struct SliderBinding {
    int key = 0;
    QSlider* slider = nullptr;
    QLineEdit* edit = nullptr;
    float minimum = 0, maximum = 0;
    bool integer = false;
    QCheckBox* enable = nullptr;  // when unchecked the pair is disabled
    double value = 0;             // what the edit shows
    bool answered = true;         // false: the object did not give the value

    int position() const;
    double valueAt(int position) const;
    QString text() const;
};

class PropertyPage : public dmo::Unknown<dmo::IPropertyPage> {
public:
    PropertyPage(const char* title, const char* docString);
    ~PropertyPage() override;

    // IPropertyPage
    HRESULT SetPageSite(dmo::IPropertyPageSite* site) override;
    HRESULT SetObjects(uint32_t count, dmo::IUnknown** objects) override;
    HRESULT GetPageInfo(dmo::PROPPAGEINFO* info) override;
    HRESULT Activate(void* parentWindow) override;
    HRESULT Deactivate() override;
    HRESULT Show(bool visible) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;

protected:
    const dmo::IID& ownIid() const override { return dmo::IID_IPropertyPage; }
    // Creates the controls in the page's window.
    virtual void build(QWidget* page) = 0;
    // Reads the object into the controls once the window exists.
    virtual void initialise() = 0;
    virtual void applyChanges() = 0;
    // A pair or its edit was changed by the user; the default counts it.
    virtual void pairChanged(SliderBinding&) { changed(); }
    // A pair's enable checkbox was clicked; the default counts it.
    virtual void enableClicked(QCheckBox*) { changed(); }

    dmo::IKsPropertySet* properties() const { return props_.get(); }
    bool get32(uint32_t id, int32_t& value);
    bool getFloat(uint32_t id, float& value);
    HRESULT set32(uint32_t id, int32_t value);
    HRESULT setFloat(uint32_t id, float value);

    // Marks the page dirty (telling the site the first time) and applies.
    void changed();
    // Creates a pair's slider and edit under parent and wires them; the
    // caller lays them out.
    SliderBinding& bind(int key, QWidget* parent, float minimum, float maximum, bool integer,
                        QCheckBox* enable, const char* name);
    void show(SliderBinding& b, double value);
    // A click on the checkbox enables or disables its pairs.
    void wireEnable(QCheckBox* enable);
    // Enables the pairs of a checkbox as it says; a pair the object did not
    // answer stays disabled.
    void updatePairs(QCheckBox* enable);

private:
    void takeEdit(SliderBinding& b);

    const char* title_;
    const char* docString_;
    dmo::Ptr<dmo::IPropertyPageSite> site_;
    dmo::Ptr<dmo::IKsPropertySet> props_;
    bool dirty_ = false;
    QPointer<QWidget> window_;
    // Built with the window; unique_ptr keeps the addresses the wiring holds.
    std::vector<std::unique_ptr<SliderBinding>> pairs_;
};

}  // namespace dsppages
