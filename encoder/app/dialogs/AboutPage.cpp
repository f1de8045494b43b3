#include "vireosp/dialogs/AboutPage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/model/Settings.h"
#include "win/Help.h"
#include "win/PageReport.h"

namespace vireosp {

std::function<bool(const QUrl&)>& web_page_opener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return win::OpenWithDesktop(url.toString(QUrl::FullyEncoded).toStdString());
    };
    return opener;
}

AboutPage::AboutPage(const QString& core_version, const QString& date, const QString& time,
                     QWidget* parent)
    : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->addWidget(make_control<QLabel>(
        this, 1053,
        QString::asprintf("Vireo Studio Ver. %d.%02d.%02d.%02d", VIREOSP_VERSION_MAJOR,
                          VIREOSP_VERSION_MINOR, VIREOSP_VERSION_PATCH, VIREOSP_VERSION_BUILD)));
    box->addWidget(make_control<QLabel>(
        this, 1054, tr("SDK Version %1 (built at %2 %3)").arg(core_version, date, time)));
    box->addWidget(new QLabel(tr("Copyright (C) Ternwood"), this));
    auto* web = make_control<QPushButton>(this, 1055, tr("Vireo Studio Web Page"));
    box->addWidget(web);
    box->addStretch(1);
    // One fixed https address; no browser command is read or built. Where nothing can show
    // it, the box Help gives names the address, so that the user can open it by hand.
    connect(web, &QPushButton::clicked, this, [] {
        const QUrl url(QString::fromStdString(settings().web_page));
        if (url.isValid() && url.scheme() == "https" && !web_page_opener()(url))
            win::ReportPageNotShown(url.toString(QUrl::FullyEncoded).toStdString());
    });
}

}  // namespace vireosp
