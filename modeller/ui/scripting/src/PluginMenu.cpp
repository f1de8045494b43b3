/*
 * Keeps a submenu's actions in step with a plug-in listing and runs the plug-in picked from it.
 * Fill writes a caption and a name into the actions; a click hands only an index to the callback,
 * and Caption and Tag turn that index back into the two strings UsePlugin takes. UsePlugin works
 * through the host and touches no menu state.
 */
#include "scripting/PluginMenu.h"

#include "scripting/ScriptMenus.h"

#include <com/Error.h>
#include <win/Prompt.h>

#include <QAction>
#include <QMenu>

namespace scripting {

PluginMenu::PluginMenu(QMenu* menu, std::function<void(int)> onClick)
    : QObject(menu), menu_(menu), onClick_(std::move(onClick)) {
    AddItem();
}

void PluginMenu::AddItem() {
    const int index = static_cast<int>(items_.size());
    QAction* a = menu_->addAction(kNoneAvailable);
    a->setObjectName(QString("mnuToolsPluginsUseSpecific_%1").arg(index));
    // The index is captured by value and stays right because items_ only grows and is never
    // reordered.
    connect(a, &QAction::triggered, this, [this, index] { onClick_(index); });
    items_.push_back(a);
}

int32_t PluginMenu::Fill(const std::vector<Zintra6::PluginListing>& plugins) {
    items_[0]->setText(kNoneAvailable);
    items_[0]->setData(QString());
    // With four items and two plug-ins, items 1 to 3 are hidden here, then 0 and 1 are filled and
    // shown, leaving 2 and 3 hidden.
    for (size_t i = 1; i < items_.size(); ++i) items_[i]->setVisible(false);
    for (size_t n = 0; n < plugins.size(); ++n) {
        if (n >= items_.size()) AddItem();
        items_[n]->setText(QString::fromStdString(plugins[n].Caption));
        items_[n]->setData(QString::fromStdString(plugins[n].Name));
        items_[n]->setVisible(true);
    }
    if (plugins.empty()) items_[0]->setVisible(true);
    return static_cast<int32_t>(plugins.size());
}

std::string PluginMenu::Caption(int k) const {
    if (k < 0 || k >= static_cast<int>(items_.size())) return kNoneAvailable;
    return items_[size_t(k)]->text().toStdString();
}

std::string PluginMenu::Tag(int k) const {
    if (k < 0 || k >= static_cast<int>(items_.size())) return {};
    return items_[size_t(k)]->data().toString().toStdString();
}

void UsePlugin(PluginRunHost& host, const std::string& caption, const std::string& name) {
    // The placeholder is known by its caption and returns before CleanUp; the two refusals below
    // still reach it.
    if (caption == kNoneAvailable) return;
    if (host.AlternateSelectionMode() != 0) {
        win::MsgBox("Plug-ins cannot be used on alt-selected hierarchies.", win::vbInformation);
    } else if (com::Ref<Zintra6::Plugin> plugin = Zintra6::CreatePlugin(name); !plugin) {
        win::MsgBox("Unable to load plugin", win::vbExclamation);
    } else {
        host.SetBusy(true);
        // Declared outside the inner block so that the message appears only after Idle has ended
        // the busy state.
        std::optional<std::string> failed;
        {
            // The cursor comes back whatever the steps below raise.
            struct Idle {
                RunHost& host;
                ~Idle() {
                    com::ResumeNext([&] { host.SetBusy(false); });
                }
            } idle{host};
            auto application = com::As<Zintra6::ZintraApplication>(host.NewApplication());
            host.ClearUndoStacks();
            host.ReleaseHighlights();
            failed = Zintra6::RunPlugin(*plugin, application, host.SceneDatabase(), name);
        }
        // Runs after a failed Main too, which may already have changed the scene.
        host.RenderViews();
        if (failed)
            win::MsgBox(
                "The plug-in \"" + (caption.empty() ? name : caption) + "\" failed: " + *failed,
                win::vbExclamation);
    }
    host.CleanUp();
}

}  // namespace scripting
