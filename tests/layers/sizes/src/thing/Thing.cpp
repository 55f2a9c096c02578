/*
 * Gives Thing::one an empty body; ThingTurns.cpp defines the others.
 */
#include "thing/Thing.h"

void Thing::one() {}
