#pragma once

#include <csignal>

// Ignores a signal while it lives, as a starter that ignores it hands it to a program
// (`nohup` the hang-up, a script's background job Ctrl-C), and then gives back the handling
// it found.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int signal);
    ~IgnoredSignal();
    IgnoredSignal(const IgnoredSignal &) = delete;
    IgnoredSignal &operator=(const IgnoredSignal &) = delete;

private:
    int m_signal;
    struct sigaction m_found = {};
};
