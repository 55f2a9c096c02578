#pragma once
// Lets each screen position carry its own array of objects (its four pawns, or their pictures).

#include <vector>

#include "platform/UiObject.h"

namespace ludo {

struct MultiDimensionalObject {
    std::vector<platform::UiObject*> objectsArray;
};

}  // namespace ludo
