/*
 * Gives Thing::two and Thing::three empty bodies, apart from Thing::one.
 */
#include "thing/Thing.h"

void Thing::two() {}

void Thing::three() {}
