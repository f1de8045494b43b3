// Keys held as a test says: the keys given are down.
#pragma once

#include <ZintraEditport/KeyState.h>

#include <cstdint>
#include <set>

namespace ZintraEditport::testing {

class FakeKeyState : public KeyStateService {
public:
    std::set<int32_t> down;
    bool IsDown(int32_t VirtualKey) override { return down.count(VirtualKey) != 0; }
};

}  // namespace ZintraEditport::testing
