// The About page of the option sheet: the program's and the core's versions
// and the button that opens the maker's web page.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

namespace vireosp {

// The page's opener of the web address: the desktop's (which says so itself
// when it starts but shows nothing) by default; false where it could not be
// started. Replaceable, so tests see the address and nothing starts.
std::function<bool(const QUrl&)>& web_page_opener();

class AboutPage : public QWidget {
    Q_OBJECT
public:
    // The core's version text, build date and build time.
    AboutPage(const QString& core_version, const QString& date, const QString& time,
              QWidget* parent = nullptr);
};

}  // namespace vireosp
