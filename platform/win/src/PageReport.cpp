/*
 * Warns the user that no program could show a page, naming a local file by its path and another
 * address by the URL as given.
 */
#include "win/PageReport.h"

#include "com/MessageText.h"

#include <QString>
#include <QUrl>

#include "win/Prompt.h"

namespace win {

void ReportPageNotShown(const std::string& url) {
    const QUrl address(QString::fromStdString(url));
    const std::string where = address.isLocalFile() ? address.toLocalFile().toStdString() : url;
    MsgBox("The page " + com::DisplayPath(where) +
               " could not be opened: no program to show it was found.",
           vbOKOnly | vbExclamation);
}

}  // namespace win
