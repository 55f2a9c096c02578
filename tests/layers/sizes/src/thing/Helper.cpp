/*
 * Defines a helper class whose one method does nothing.
 */
#include "thing/Thing.h"

class Helper {
public:
    void help();
};

void Helper::help() {}
