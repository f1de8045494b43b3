// The Tools menu's Use Plug-in submenu: one item per enabled outside
// plug-in, its caption the plug-in's GetName and its tag the plug-in's name.
// Item 0 exists from the start ("None Available"); items are made on demand,
// never removed, surplus ones hidden. The Use Plug-in command runs one.
#pragma once

#include <scripting/ScriptRunner.h>

#include <Zintra6/PluginHost.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace dao {
class Database;
}

namespace scripting {

class PluginMenu : public QObject {
    Q_OBJECT
public:
    // A click on item k calls onClick(k).
    PluginMenu(QMenu* menu, std::function<void(int)> onClick);

    // Fills the items from index 0 in listing order; the number listed.
    int32_t Fill(const std::vector<Zintra6::PluginListing>& plugins);

    std::string Caption(int k) const;
    std::string Tag(int k) const;
    const std::vector<QAction*>& Items() const { return items_; }

private:
    void AddItem();

    QMenu* menu_;
    std::vector<QAction*> items_;
    std::function<void(int)> onClick_;
};

// What Use Plug-in asks of the main window besides a run's common part.
class PluginRunHost : public virtual RunHost {
public:
    // Releases the active and the dynamic highlight of the active edit view.
    virtual void ReleaseHighlights() = 0;
    // The open scene's document; none: no user data is read or stored.
    virtual dao::Database* SceneDatabase() = 0;
};

// Use Plug-in of the item captioned `caption` with the tag `name`: runs the
// plug-in's Main with a new application object and its user data in the
// scene. A Main that fails is reported by the plug-in's caption and the
// error, and its user data is not stored.
void UsePlugin(PluginRunHost& host, const std::string& caption, const std::string& name);

}  // namespace scripting
