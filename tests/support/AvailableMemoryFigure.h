#pragma once
// While it lives, the system's available memory reads as a figure of the test's own, so that a
// refusal for want of memory can be shown without a machine that lacks it.
#include "platform/AvailableMemory.h"

class TAvailableMemoryFigure {
public:
    explicit TAvailableMemoryFigure(int64_t bytes)
    {
        AvailableMemoryHook = [bytes] { return std::optional<int64_t>(bytes); };
    }
    ~TAvailableMemoryFigure() { AvailableMemoryHook = nullptr; }
    TAvailableMemoryFigure(const TAvailableMemoryFigure&) = delete;
    TAvailableMemoryFigure& operator=(const TAvailableMemoryFigure&) = delete;
};
