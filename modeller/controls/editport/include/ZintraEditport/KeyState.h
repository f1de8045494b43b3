// Whether a key is held, as the press handler samples the axis and
// coordinate keys. The Qt service follows key presses and releases
// application-wide and forgets them all when the application loses focus,
// so a key released in another window never sticks.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <set>

namespace ZintraEditport {

class KeyStateService {
public:
    virtual ~KeyStateService() = default;
    // VirtualKey: a Windows virtual-key code; letters are their capitals.
    virtual bool IsDown(int32_t VirtualKey) = 0;
};

class QtKeyStateService : public QObject, public KeyStateService {
public:
    // Installs itself as an event filter of the running application.
    QtKeyStateService();
    ~QtKeyStateService() override;
    bool IsDown(int32_t VirtualKey) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int32_t> down_;
};

}  // namespace ZintraEditport
