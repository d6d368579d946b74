#pragma once
// A program built with CountedMemory.cpp counts every byte it holds through operator new, so a
// benchmark can say how much memory an operation takes beyond what was held before it.
#include <cstddef>

// The most held at once, beyond what was held at its start, while it lives.
class TPeakMemory {
public:
    TPeakMemory();
    size_t BeyondStart() const;

private:
    size_t start_;
};
