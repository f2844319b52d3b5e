#pragma once
// Fault switches tried one at a time against a simulator on its
// pseudo-terminal: each spoils one answer, and the answer after it is good
// again.

#include <QByteArray>
#include <functional>
#include <vector>

#include "ProgramEnd.h"
#include "sim/lib/SimFaults.h"

struct SpoiltAnswer {
    const char* rule; // a fault rule for the next answer only
    int wait;         // bytes to wait for; 1: none may come
    std::function<void(const QByteArray&)> check;
};

// Asks `request` once under each rule alone and checks what came; then
// asks it again and expects `good`.
void CheckSpoiltAnswers(sim::FaultSet& faults, ProgramEnd& port, const QByteArray& request,
                        const QByteArray& good, const std::vector<SpoiltAnswer>& cases);
