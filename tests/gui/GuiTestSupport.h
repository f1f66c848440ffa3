#pragma once

#include "TestSupport.h"

#include "app/ChangesDialog.h"

#include <QPushButton>

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QTemporaryFile>

// GUI tests run offscreen with a real QApplication, made before anything
// else asks for an application object. The virtual screen is large enough for
// every scale unless a test file asks for another size before its first window.
inline void EnsureGuiApp(QSize screen = QSize(1920, 1200))
{
    static int argc = 1;
    static char arg0[] = "tessel-gui-test";
    static char *argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) {
        static QTemporaryFile screens(QDir::temp().filePath(QStringLiteral("tessel-screen-XXXXXX.json")));
        if (screens.open()) {
            screens.write(QStringLiteral(R"({"screens": [{"name": "screen0", "x": 0, "y": 0, "width": %1, "height": %2,
                                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                              .arg(screen.width())
                              .arg(screen.height())
                              .toUtf8());
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // The window's version check stays off (not a web address: nothing
        // newer, at once) unless a test names its own local server.
        if (qEnvironmentVariableIsEmpty("TESSEL_UPDATE_URL"))
            qputenv("TESSEL_UPDATE_URL", "off");
        new QApplication(argc, argv);
    }
}

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Readable geometry in test failure messages.
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QSizeF &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

// The list of what a write would change, once it is on surface; null when it
// does not come within the time.
inline TChangesDialog *WaitForChanges(QWidget *surface, int timeoutMs = 30000)
{
    TChangesDialog *shown = nullptr;
    WaitUntil([&] {
        for (TChangesDialog *d : surface->findChildren<TChangesDialog *>())
            if (d->isVisible())
                shown = d;
        return shown != nullptr;
    }, timeoutMs);
    return shown;
}

// Goes on from that list (Send's, or a file's on opening); false when it never showed.
inline bool ConfirmChanges(QWidget *surface, int timeoutMs = 30000)
{
    TChangesDialog *d = WaitForChanges(surface, timeoutMs);
    if (!d)
        return false;
    d->proceedButton()->click();
    return true;
}
