#pragma once

#include "widgets/ValueEdit.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QRadioButton;
class QScrollArea;
class QWidget;
class TClickLabel;
class TController;
class TDropList;
class TNeoSlider;
class TParameterScreen;
class TSlider;

// The typed delay of an auxiliary input: Enter commits, Escape cancels, and
// leaving the field only closes it (nothing typed is taken without Enter).
class TDelayEdit : public TValueEdit {
public:
    using TValueEdit::TValueEdit;
    std::function<void()> onLeave;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

// The fixed pages of the inputs: the auxiliary input page (TabEaux: one
// function per input, activation mode and delay) and analog input 4
// (tabEan4: use, signal and full scale). The auxiliary output and remote
// command pages are built pages, registered with these.
class TInputOutputPages : public QObject {
    Q_OBJECT
public:
    TInputOutputPages(TParameterScreen &screen, TController &controller);

    // The builders of TreeEa1..TreeEa6 and EntrAn4.
    void OpenAuxInput(int n);
    void OpenInput4();
    // A click on the delay text: the typed entry over it (edit mode only).
    void DelayClicked();
    // A use button of analog input 4 became ticked (0..3).
    void UseTicked(int use);

    int input() const { return m_input; }
    QWidget *auxPage() const { return m_aux; }
    QWidget *input4Page() const { return m_ean4; }

    // TabEaux.
    QLabel *headED = nullptr;
    QLabel *lblEA = nullptr;
    QLabel *lblMA = nullptr;
    QLabel *lblTEA = nullptr;
    TDropList *ddEAUx = nullptr;
    TDropList *DdMA = nullptr;
    TClickLabel *delEA = nullptr;
    TNeoSlider *sldED = nullptr;
    QLabel *txMinDelEA = nullptr;
    QLabel *txMaxDelEa = nullptr;
    TDelayEdit *edDelEA = nullptr;

    // tabEan4.
    QLabel *Edit4 = nullptr;
    QLabel *Edit2 = nullptr;
    QWidget *Layout81 = nullptr;
    QFrame *rectEan4 = nullptr;
    std::array<QRadioButton *, 4> Ean4{};  // Ean40..Ean43
    std::array<QRadioButton *, 3> EAn4B{}; // EAn4B0..EAn4B2
    // The full-scale slider of the page on screen.
    TSlider *fullScale() const { return m_fullScale; }

private:
    void buildAuxPage();
    void buildInput4Page();
    void fillModes();
    void delayMoved();
    void delayTyped();
    void closeDelayEdit();
    void applyInput4Choice();

    TParameterScreen &m_screen;
    TController &m_controller;
    QWidget *m_aux;
    QWidget *m_ean4;
    int m_input = 1;
    bool m_filling = false;
    QPointer<QScrollArea> m_ean4Scroll;
    QPointer<TSlider> m_fullScale;
};
