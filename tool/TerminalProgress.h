#pragma once
// The tool's progress on a terminal: a long run (longer than half a second) keeps one line on
// standard error up to date ("render: 42%"), and only when standard error is a terminal, so that
// scripts and logs see nothing of it.
#include "platform/Progress.h"

#include <QByteArray>
#include <chrono>

class TTerminalProgress : public TProgress {
public:
    explicit TTerminalProgress(const char* command);
    ~TTerminalProgress() override; // ends the line, when one was written
    void Reached(double share) override;

private:
    QByteArray command_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int shown_ = -1; // the percentage on the line; -1 before any
};
