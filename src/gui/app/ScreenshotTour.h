#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class TTesselSuite;

// Walks the window through its screens against whatever controller answers
// and saves a PNG of each into a folder, for anyone who wants to look at the
// suite without using it. The short tour (the default) shows the waiting
// screen, home, one parameter page, a search for a setting, what Send would
// change, monitoring and its trends, Preferences and the demo controller in
// the language in use. The full tour shows, at
// each scale and in each language asked for, every tree entry the controller
// has (logs, curves, display and logo, network pages included), the curve
// editor, the monitoring views and trends, the dialogs, Preferences and the
// firmware page with both of its sources. Each full set also gets contact
// sheets.
class TScreenshotTour : public QObject {
    Q_OBJECT
public:
    struct TOptions {
        bool full = false;
        QList<int> languages;       // lgPortuguese.., empty: the language in use
        QList<int> scales;          // 0, 1, 2; empty: the scale in use
        bool noController = false;  // only the home page once the search has given up for a while
    };
    TScreenshotTour(TTesselSuite &window, const QString &folder, QObject *parent = nullptr);
    TScreenshotTour(TTesselSuite &window, const QString &folder, const TOptions &options, QObject *parent = nullptr);
    void start();

signals:
    void finished(bool ok);

private:
    struct TStep {
        std::function<void()> act;
        int settleMs = 0;
        QString shot; // empty: no picture
        bool wholeScreen = false;
        std::function<bool()> ready; // waited for (up to a bound) before the picture
    };
    bool save(const QString &name, bool wholeScreen = false);
    void fail(const QString &why);
    void runNext();
    void queueStep(std::function<void()> act, int settleMs, const QString &shot = {}, bool wholeScreen = false,
                   std::function<bool()> ready = {});
    void queueShortTour();
    void queueScale(int scale);
    void queueLanguage(int language, const QString &prefix, bool wholeScreen);
    void queueTreePages(const QString &prefix, bool wholeScreen);
    void queueDialog(const std::function<void()> &open, const QString &shot);
    void queueDemo(const QString &prefix);
    void queueFirmware(const QString &prefix, bool wholeScreen);
    void writeSheets();

    TTesselSuite &m_window;
    QString m_folder;
    TOptions m_options;
    QList<TStep> m_steps;
    // Thumbnails for the contact sheets: name and picture.
    QList<QPair<QString, QImage>> m_thumbs;
    int m_identifications = 0;
    bool m_ok = true;
};
