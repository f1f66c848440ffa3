#pragma once

#include <QObject>
#include <QString>

class TTesselSuite;

// Walks the window through its main screens against whatever controller
// answers and saves a PNG of each into a folder: home, parameter tree, a
// search for a setting, what Send would change, monitoring and its trends,
// Preferences, then the demo controller. For anyone who wants to look at the
// suite without using it.
class TScreenshotTour : public QObject {
    Q_OBJECT
public:
    TScreenshotTour(TTesselSuite &window, const QString &folder, QObject *parent = nullptr);
    void start();

signals:
    void finished(bool ok);

private:
    bool save(const QString &name);
    void fail(const QString &why);
    void showSearch();
    void showSendPreview();
    void showMonitoring();
    void showTrends();
    void showDemo();

    TTesselSuite &m_window;
    QString m_folder;
};
