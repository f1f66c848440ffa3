#pragma once

#include "logs/Logs.h"

#include <QColor>
#include <QObject>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;
class TController;
class TNeoProgressBar;
class TParameterScreen;

// The two log pages of the parameter screen, TabLogWF (fault and warning
// log, tree entry wf) and tabLogEvent (event log, tree entry eventos): the
// list of the log read newest first, the export buttons (enabled after a
// complete pass), and over the fault page the snapshot panel recDetail
// "Detalhes do GMG no instante da falha".
class TLogPage : public QObject {
    Q_OBJECT
public:
    // Line colours: faults red, warnings yellow, events white.
    static constexpr QRgb kFaultColor = 0xFFFF0000u;
    static constexpr QRgb kWarnColor = 0xFFFFFF00u;
    static constexpr QRgb kEventColor = 0xFFFFFFFFu;
    // The list line's 0-based position (the fault line's tag).
    static constexpr int kTagRole = Qt::UserRole + 1;

    TLogPage(TParameterScreen &screen, TController &controller);
    // The log pages of a screen, once RegisterLogPages ran.
    static TLogPage *of(const TParameterScreen &screen);

    // The tree entries.
    void wfClick();
    void eventosClick();
    // A click on a line of either list.
    void LogItemClick(QListWidgetItem *item);
    void ShowFaultSnapshot();
    // "OK" of the snapshot panel.
    void Button13Click();
    // The export buttons of either page: the log on screen (warnFails) as a
    // spreadsheet file or as a text report, once its pass is complete.
    void btnExportExcelClick();
    void btnExportPDFClick();

    // The save dialog: filter and default extension in, the chosen file out
    // (empty when cancelled). Tests set it; by default a file dialog.
    std::function<QString(const QString &filter, const QString &extension)> askSavePath;
    // The plain message box of the exports.
    std::function<void(const QString &message)> showMessageBox;
    // The controller line of the report: the identification line of the header.
    std::function<QString()> controllerLine;

    QWidget *TabLogWF = nullptr;
    QWidget *tabLogEvent = nullptr;
    QListWidget *ListBoxWF = nullptr;
    QListWidget *ListBoxEvent = nullptr;
    QLabel *txtFailClick = nullptr;
    QPushButton *btnExportExcel = nullptr;
    QPushButton *btnExportPDF = nullptr;
    QPushButton *btnEvExcel = nullptr;
    QPushButton *btnEvPdf = nullptr;

    // The snapshot panel.
    QFrame *recDetail = nullptr;
    QLabel *lblFailMessage = nullptr;
    QFrame *Rectangle41 = nullptr; // engine block
    QFrame *Rectangle40 = nullptr; // electrical block
    QFrame *xlRect = nullptr;      // compact electrical block (TesselD)
    QLabel *engineHeading = nullptr;
    QLabel *electricalHeading = nullptr;
    QPushButton *Button13 = nullptr;
    // Speed, temperature, fuel level, oil pressure.
    std::array<QLabel *, 4> engineText{};
    std::array<TNeoProgressBar *, 4> engineBar{};
    // U-V, V-W, W-U, U-N, V-N, W-N, I U, I V, I W, F.
    std::array<QLabel *, 10> electricalText{};
    // U-V, F, I U.
    std::array<QLabel *, 3> compactText{};

private:
    // The full electrical rows of the snapshot (captions, values, units).
    QList<QWidget *> m_fullBlock;
    QWidget *makePage(const QString &name, const char *title, QListWidget *&list, QPushButton *&excel,
                      QPushButton *&text, QLabel **hint);
    void buildSnapshotPanel();
    void placePanel();
    QListWidget *listFor(TLogKind kind) const;
    void setExportEnabled(TLogKind kind, bool on);
    void onEntryAdded(TLogKind kind, int position);

    TParameterScreen &m_screen;
    TController &m_controller;
    TLogReader &m_reader;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
