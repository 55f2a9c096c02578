#pragma once
// The settings window's reset: every switch on again. It forgets no account: that is the
// confirmed account switch's.

#include "platform/Component.h"

namespace ludo {

class ClearPreferences : public platform::Component {
public:
    using Component::Component;
    void clear();
};

}  // namespace ludo
