#pragma once
// A developer control: forgets every local preference of this device.

#include "platform/Component.h"

namespace ludo {

class ClearPreferences : public platform::Component {
public:
    using Component::Component;
    void clear();
};

}  // namespace ludo
