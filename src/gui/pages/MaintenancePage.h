#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;
class TController;
class TParameterScreen;

// The fixed page TabManutOK: the technician confirms that the periodic
// maintenance was done, which the controller takes at once.
class TMaintenancePage : public QObject {
    Q_OBJECT
public:
    // Fills the static page TabManutOK of the screen.
    TMaintenancePage(TParameterScreen &screen, TController &controller);

    // The builder of the tree entry.
    void Open();

    QWidget *page() const { return m_page; }
    QLabel *question() const { return m_question; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    TParameterScreen &m_screen;
    TController &m_controller;
    QWidget *m_page;
    QLabel *m_question;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
