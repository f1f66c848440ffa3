#pragma once

#include "FakeModbusMaster.h"
#include "TestSupport.h"

#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <gtest/gtest.h>

#include <map>

// A controller identified over a fake link: the test answers every request
// from a register image of its own.
class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The identification block the fake controller answers with.
    TRegisterValues identBlock() const;
    // Answers all pending requests (and those they start) from `regs`;
    // reads of `rejectStart` get an exception. Returns the log of requests.
    void answerAll(int rejectStart = -1);
    // Values of a read of the fake controller's registers.
    TRegisterValues readValues(quint16 start, quint16 count) const;
    // The identification as the link does it, answered at once.
    void identify();
    // A complete parameter read, answered at once.
    void readAll();
    // Requests logged since the last clear, as "f:start:count".
    QStringList log() const { return fake->log(); }

    quint16 model = 26625;
    quint16 variant = 100;
    quint16 inputNames = 2;  // Hold[13]: names minus one
    quint16 outputNames = 1;
    quint16 engineNames = 0;
    quint16 caps19 = 0;      // Hold[19]: capability bits (bit 3 the dark display)
    std::map<int, quint16> regs; // the fake controller's registers
    FakeModbusMaster *fake = nullptr;
    std::unique_ptr<TControllerConnection> link;
    std::unique_ptr<TController> controller;
};
