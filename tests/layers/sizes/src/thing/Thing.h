#pragma once

class Thing {
public:
    void one();
    void two();
    void three();
};
