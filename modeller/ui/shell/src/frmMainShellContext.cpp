// The window's role adapters, its main views, and the Select tool and status
// text the views' state asks for.
#include "ShellServices.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <editviews/frmViewMulti.h>

#include <QLabel>

std::shared_ptr<shell::WindowServices> frmMain::MakeServices(frmMain& window) {
    return std::make_shared<shell::WindowServices>(window);
}

std::vector<ZintraEditport::Editport*> frmMain::MainViews() {
    std::vector<ZintraEditport::Editport*> views;
    if (viewMulti_)
        for (int i = 0; i < frmViewMulti::kViewCount; ++i)
            views.push_back(&viewMulti_->plexeView(i));
    return views;
}

void frmMain::SelectEditTool() {
    if (!optEditTool.empty() && optEditTool[0]) optEditTool[0]->setChecked(true);
    modMain::ApplyEditTool();
}

void frmMain::ShowStatusText(const std::string& text) {
    if (auto* misc = findChild<QLabel*>("lblMisc")) misc->setText(QString::fromStdString(text));
}
