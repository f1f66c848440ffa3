#pragma once

#include "TestSupport.h"

#include <QApplication>

// GUI tests run offscreen with a real QApplication, made before anything
// else asks for an application object.
inline void EnsureGuiApp()
{
    static int argc = 1;
    static char arg0[] = "tessel-gui-test";
    static char *argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}
