// A controller behind a simulated line, linked and identified the way the
// window does it, for end-to-end tests of the jobs that borrow its port.
#pragma once

#include "TestSupport.h"

#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

struct LinkedController {
    QTemporaryDir dir;
    SimProcess sim;
    std::optional<ScopedSerialPorts> ports;
    std::unique_ptr<TControllerConnection> link;
    std::unique_ptr<TController> controller;
    int identified = 0;
    int lost = 0;

    // Starts the simulator, runs `wire` once the controller exists (before the
    // link opens) and waits for the whole identification chain.
    bool start(const QStringList &simOptions, const std::function<void()> &wire)
    {
        if (!sim.start(sim.recordOption() + simOptions)) {
            ADD_FAILURE() << sim.error().toStdString();
            return false;
        }
        ports.emplace(QStringList{sim.port()});
        link = std::make_unique<TControllerConnection>();
        controller = std::make_unique<TController>(*link);
        QObject::connect(controller.get(), &TController::identified, [this] { ++identified; });
        QObject::connect(link.get(), &TControllerConnection::lost, [this] { ++lost; });
        if (wire)
            wire();
        link->ResetToDisconnected();
        bool complete = false;
        QObject::connect(controller.get(), &TController::identificationComplete, [&complete] { complete = true; });
        if (!WaitUntil([&] { return complete; }, 10000)) {
            ADD_FAILURE() << "the controller was not identified";
            return false;
        }
        return true;
    }
    bool foundAgain() { return WaitUntil([this] { return identified >= 2; }, 20000); }

    LinkedController() = default;
    LinkedController(const LinkedController &) = delete;
    LinkedController &operator=(const LinkedController &) = delete;
    // A job holding the controller (the derived fixture's) is gone by now.
    ~LinkedController()
    {
        controller.reset();
        if (link)
            link->Shutdown();
    }
};
