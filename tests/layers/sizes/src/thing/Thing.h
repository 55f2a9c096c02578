#pragma once
// A class whose definitions are split over two files, beside a helper class of its own.

class Thing {
public:
    void one();
    void two();
    void three();
};
