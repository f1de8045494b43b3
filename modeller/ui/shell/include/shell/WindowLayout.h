// The main window's layout: its placement, state and bands read from the
// layout keys at load and written back at unload, the View menu's five
// toggles with their keys, the client area's arrangement (bottom strips,
// panel column, edit views), and the lock of the menus, bands and panels.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QMainWindow;
class QMenu;
class QObject;
class QWidget;
namespace animation {
class Clock;
}
namespace editviews {
class ViewsState;
}

namespace shell {

class PanelColumn;
class TimelineBands;
class WindowBands;

class WindowLayout final {
public:
    // What only the window can do.
    struct Window {
        // Whether the window's load is through.
        std::function<bool()> loaded;
        // The edit tool's tag (the program modes' state keeps it).
        std::function<std::string&()> currentEditTool;
        // Locks (false) or unlocks (true) the menus.
        std::function<void(bool enabled)> enableMenus;
    };

    WindowLayout(QMainWindow& window, WindowBands& bands, TimelineBands& timeline,
                 PanelColumn& panels, editviews::ViewsState& views, animation::Clock& clock,
                 Window steps);
    WindowLayout(const WindowLayout&) = delete;
    WindowLayout& operator=(const WindowLayout&) = delete;

    // ---- the View menu's toggles (ViewToggles.cpp) ----
    // Adds the five check items to the menu; each stores its mark at once
    // and lays the window out again.
    void AddViewToggles(QMenu& view);
    // Their commands, which run as clicks on the items.
    void RegisterCommands(const std::function<void(const std::string& id, QAction* item)>& bind);

    // ---- the layout keys (WindowLayoutKeys.cpp) ----
    // The bars', strips' and panels' flags and the timeline's rows and
    // shown flag.
    void ReadViewKeys();
    // Left, width and height in twips as stored; the window stays out of
    // sight until the views are ready.
    void PlaceOutOfSight();
    // Each bar's band widths and new rows, when any is stored.
    void RestoreBands();
    // Top and the maximized state, once the load is through.
    void PlaceTopAndState();
    // Placement, state, timeline and bands, as the unload leaves them.
    void WriteKeys();

    // ---- the client area (WindowLayout.cpp) ----
    // The client area the panel column and the edit views stand in, made
    // once; the window places it. Null before.
    QWidget* BuildClient();
    QWidget* Client() const { return client_; }
    // Lays the client area out: bottom strips, the panel column for the
    // selected tab, room for the hierarchy, the edit views; then renders.
    void ArrangePanels(bool restoreStatus, bool refit);
    // The window's own resize and the resizes it watches (the client area,
    // the bottom strip).
    void WindowResized();
    void Watched(QObject* watched, QEvent* event);
    // False locks, true unlocks the menus, the main and edit bands and the
    // panels, and the animation band too when asked.
    void SetZintraStatus(bool status, bool includeAnimationBar);

private:
    void ToggleView(QAction* item, const char* key);

    QMainWindow& window_;
    WindowBands& bands_;
    TimelineBands& timeline_;
    PanelColumn& panels_;
    editviews::ViewsState& views_;
    animation::Clock& clock_;
    Window steps_;
    QWidget* client_ = nullptr;
    QAction* mnuViewPrimaryToolbar_ = nullptr;
    QAction* mnuViewEditToolbar_ = nullptr;
    QAction* mnuViewAnimationToolbar_ = nullptr;
    QAction* mnuViewStatusBar_ = nullptr;
    QAction* mnuViewConstructionPanels_ = nullptr;
};

}  // namespace shell
