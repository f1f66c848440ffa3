/*
 * Subscribes to the three completion signals of a master and appends each one as a Completion, so
 * a test can wait for a number of events and then check their info, start register and values in
 * the order they arrived.
 */
#pragma once

#include "TestSupport.h"

#include "link/ModbusMaster.h"

#include <vector>

// One completion event of a master.
struct Completion {
    TTransactionInfo info;
    quint16 start = 0;
    TRegisterValues values;
};

// Collects every completion event of a master, in arrival order.
struct Recorder {
    explicit Recorder(ModbusMaster &m)
    {
        QObject::connect(&m, &ModbusMaster::holdingRegistersRead,
                         [this](const TTransactionInfo &i, quint16 s, quint16, const TRegisterValues &v) {
                             events.push_back({i, s, v});
                         });
        QObject::connect(&m, &ModbusMaster::singleRegisterWrite,
                         [this](const TTransactionInfo &i, quint16 r, quint16) { events.push_back({i, r, {}}); });
        QObject::connect(&m, &ModbusMaster::multipleRegistersWrite,
                         [this](const TTransactionInfo &i, quint16 s, quint16, const TRegisterValues &) {
                             events.push_back({i, s, {}});
                         });
    }
    bool waitFor(size_t n, int ms = 5000)
    {
        // Keeps the event loop running through WaitUntil until at least n events have arrived, and
        // returns false once ms have passed without that.
        return WaitUntil([&] { return events.size() >= n; }, ms);
    }
    std::vector<Completion> events;
};
