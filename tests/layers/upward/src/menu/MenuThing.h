#pragma once
#include "state/StateThing.h"
