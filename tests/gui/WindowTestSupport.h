#pragma once

#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "settings/ConfigFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The whole window with its own settings folder and, unless a test names one,
// no serial port to find.
class SuiteWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp(screenSize());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", ports.toLocal8Bit());
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    // The virtual screen of the test program (set by its first window).
    virtual QSize screenSize() const { return QSize(1920, 1200); }
    void writeConfig(const QByteArray &bytes)
    {
        QFile f(config::ConfigFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TTesselSuite &open()
    {
        qputenv("TESSEL_SERIAL_PORTS", ports.toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        window->show();
        Pump(20);
        return *window;
    }

    QTemporaryDir config;
    QString ports;
    std::unique_ptr<TTesselSuite> window;
};
