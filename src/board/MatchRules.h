#pragma once
// The match's rules live in the rules library, below the game and the server alike.

#include "rules/MatchRules.h"

namespace ludo::board {
namespace rules = ::ludo::rules;
}  // namespace ludo::board
