#pragma once

#include <QObject>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TController;
class TDisplayTexts;
class TParameterScreen;
class TTextRegistry;

// A button of the display pages: named, pointing hand, its text following
// the language.
QPushButton *DisplayPageButton(TTextRegistry &texts, QWidget *parent, const char *name, const char *key);

// The display customization page: the two text lines beside a simulated
// display with the PC's clock. The logo's picture and buttons live in
// `logoArea` and `logoControls`, filled by the logo's own page code.
class TDisplayTextPage : public QObject {
    Q_OBJECT
public:
    TDisplayTextPage(TParameterScreen &screen, TController &controller, TDisplayTexts &texts);

    QWidget *tabCustomImage = nullptr;
    QWidget *displaySim = nullptr;
    QWidget *logoArea = nullptr;
    QWidget *logoControls = nullptr;
    QLabel *txtLine1 = nullptr;
    QLabel *txtLine2 = nullptr;
    QLabel *lblTimePersonalizar = nullptr;
    QLineEdit *Edit32 = nullptr;
    QLineEdit *Edit38 = nullptr;
    QPushButton *Button17 = nullptr;

    // Tree entry "Custom": reads the lines and shows the page.
    void CustomClick();
    // "Enviar Mensagens".
    void Button17Click();
    // The factory lines back in the fields (the simulated display follows);
    // nothing is sent.
    void RestoreDefaultLines();
    // The simulated display's clock line.
    void RefreshTime();

private:
    TParameterScreen &m_screen;
    TController &m_controller;
    TDisplayTexts &m_texts;
    QTimer m_clock;
};

// The hidden service page: a code, the start counter and the running hours.
class TManufacturerPage : public QObject {
    Q_OBJECT
public:
    TManufacturerPage(TParameterScreen &screen, TController &controller, TDisplayTexts &texts);

    QWidget *tabFab = nullptr;
    QSpinBox *NumberBox1 = nullptr;
    QSpinBox *NumberBox2 = nullptr;
    QSpinBox *numHoras = nullptr;
    QPushButton *Button16 = nullptr;
    QPushButton *Button15 = nullptr;
    QPushButton *Button22 = nullptr;

    // Tree entry "Fabricantes": the page, with the hours read from the
    // controller first; "Alterar" stays off until they came back, so the
    // counter is never overwritten with a value nobody saw.
    void FabricantesClick();
    void Button16Click();
    void Button15Click();
    void Button22Click();

private:
    TParameterScreen &m_screen;
    TController &m_controller;
    TDisplayTexts &m_texts;
};

// Display texts ("Custom"), clock sync ("TreeRel") and the service page ("Fabricantes").
void RegisterDisplayPages(TParameterScreen &screen, TController &controller);
