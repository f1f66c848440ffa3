#pragma once

#include "logs/Notifications.h"

#include <QObject>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class TController;
class TParameterScreen;

// The event list page tabEventos (tree entry treeNotif): 64 boxes in four
// columns of 16, each column editing one mask word of the parameter store,
// with a select-all toggle and button per column and, under each column, the
// word's register and its value. The page keeps nothing of its own: the
// boxes show the store each time the page opens.
class TNotificationPage : public QObject {
    Q_OBJECT
public:
    TNotificationPage(TParameterScreen &screen, TController &controller);
    // The page of a screen, once it was registered.
    static TNotificationPage *of(const TParameterScreen &screen);

    void treeNotifClick();
    // Every box from its word, then the texts under the columns.
    void ShowNotificationMasks();
    // A column's button: the whole word set when its toggle is checked,
    // cleared when not.
    void btnEVClick(int column);

    QWidget *tabEventos = nullptr;
    QLabel *evWarn = nullptr;
    // Box [column][bit]: eva0, Eva1..Eva15, Evb0..Evb15, Evc.., Evd...
    std::array<std::array<QCheckBox *, notif::kBits>, notif::kColumns> boxes{};
    // NeoCheckBox1, CheckBox1, CheckBox3, CheckBox4 and btnEVA..btnEVD.
    std::array<QCheckBox *, notif::kColumns> selectAll{};
    std::array<QPushButton *, notif::kColumns> selectButton{};
    // The register number and the word's decimal value under each column.
    std::array<QLabel *, notif::kColumns> registerText{};
    std::array<QLabel *, notif::kColumns> valueText{};

private:
    void onBoxChanged(int column, int bit, bool checked);
    void onSelectAllChanged(int column, bool checked);
    void showColumnTexts(int column);

    TParameterScreen &m_screen;
    TController &m_controller;
};

void RegisterNotificationPage(TParameterScreen &screen, TController &controller);
