#pragma once
// The state below the menu reaching up into it: the check must refuse this.
#include "menu/MenuThing.h"
