#include "menu/ClearPreferences.h"

#include "platform/App.h"

namespace ludo {

void ClearPreferences::clear() {
    app().preferences().deleteAll();
    app().preferences().save();
    log("Local preferences cleared");
}

}  // namespace ludo
