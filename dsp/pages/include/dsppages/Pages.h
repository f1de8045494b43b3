// The effects module's property pages (General and Echo) and the frame that
// shows the pages an object names.
#pragma once

#include "dmo/Interfaces.h"

#include <QDialog>
#include <QString>

#include <vector>

class QDialogButtonBox;
class QTabWidget;

namespace dsppages {

// Lets the module's page class objects create the pages. Safe to call again.
void RegisterPages();

// A tabbed dialog with one tab per page that the object names through
// ISpecifyPropertyPages; the module's class objects create the pages. The
// pages apply every change at once, so OK and Cancel only close the frame
// (OK after a last Apply).
class PropertyFrame : public QDialog {
public:
    PropertyFrame(dmo::IUnknown* object, const QString& caption, QWidget* parent = nullptr);
    ~PropertyFrame() override;

    // S_OK when every named page opened, else the first failure.
    dmo::HRESULT status() const { return status_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    dmo::IPropertyPage* page(int index) const { return pages_[index].get(); }
    QTabWidget* tabs() const { return tabs_; }

    void accept() override;
    void done(int result) override;

private:
    class Site;
    void open(dmo::IUnknown* object, const dmo::CLSID& clsid);
    void showPage(int index);
    void applyAll();
    void updateApply();
    void closePages();

    dmo::HRESULT status_ = dmo::S_OK;
    QTabWidget* tabs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    Site* site_ = nullptr;
    std::vector<dmo::Ptr<dmo::IPropertyPage>> pages_;
    int current_ = -1;
};

// Shows the frame modally; answers the frame's status when no page opened.
dmo::HRESULT ShowPropertyFrame(dmo::IUnknown* object, const QString& caption,
                               QWidget* parent = nullptr);

}  // namespace dsppages
