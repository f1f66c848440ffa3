/*
 * Builds three warning pages and a numeric keypad page into the window's TabPopUp stack, and wires
 * them to a TPasswordKeypad. The warning pages either close the pop-up or open the keypad through
 * OpenPasswordKeypad with a purpose code. Both the on-screen keys and physical keys end in
 * keypad.Key with one shared set of key codes. The keypad's signals then drive the prompt, the
 * star display, message boxes and the window's resume actions. BuildPasswordPopups must run first,
 * because OpenPasswordKeypad, ShowProtectionPage and PasswordKeypadKey use the tabPwd, tabComPwd
 * and tabSemPwd pointers it sets.
 */
#include "PasswordPopups.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "i18n/Translation.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/PasswordKeypad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A warning page: the heading "Aviso!" (with the close mark when asked),
// its texts, and a row for its buttons.
struct TWarningPage {
    // Owned by TabPopUp once warningPage adds it there.
    QWidget *page = nullptr;
    // Left empty by warningPage; the caller fills it with addButton.
    QHBoxLayout *buttons = nullptr;
    // Stays null unless closeMark was true, so callers may connect it only in that case.
    TCloseCircle *close = nullptr;
};

// Each key becomes one word-wrapped label, in the given order, below the heading row.
TWarningPage warningPage(TTesselSuite &w, const char *name, std::initializer_list<const char *> keys,
                         bool closeMark)
{
    TWarningPage p;
    p.page = new QWidget;
    p.page->setObjectName(QLatin1String(name));
    auto *col = new QVBoxLayout(p.page);
    col->setContentsMargins(28, 16, 16, 24);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(p.page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    w.texts.text(heading, TextoFixo("Aviso!"));
    top->addWidget(heading, 1);
    if (closeMark) {
        p.close = new TCloseCircle(p.page);
        p.close->setFixedSize(28, 28);
        top->addWidget(p.close);
    }
    col->addLayout(top);
    for (const char *key : keys) {
        auto *l = new QLabel(p.page);
        l->setWordWrap(true);
        w.texts.text(l, key);
        col->addWidget(l);
    }
    p.buttons = new QHBoxLayout;
    col->addLayout(p.buttons);
    // The stacked widget reparents the page, so the page lives as long as TabPopUp.
    w.TabPopUp->addWidget(p.page);
    return p;
}

// The button has no parent at first; it is reparented once the row's layout is installed on the
// page.
QPushButton *addButton(TTesselSuite &w, QHBoxLayout *row, const char *name, const char *key)
{
    auto *b = new QPushButton;
    b->setObjectName(QLatin1String(name));
    w.texts.text(b, key);
    row->addWidget(b);
    return b;
}

// A keypad button: its tag is the key code it sends (48..57, 8, 13).
QPushButton *keypadButton(QWidget *parent, const QString &name, const QString &caption, int tag)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Read back by the click lambda in buildKeypad, so this is the only place that decides what a
    // button sends.
    b->setProperty("Tag", tag);
    // The keys never take focus, so a click does not leave a button focused to swallow typed keys.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(72, 40);
    return b;
}

void buildKeypad(TTesselSuite &w, TPasswordKeypad &keypad)
{
    w.tabPwd = new QWidget;
    w.tabPwd->setObjectName(QStringLiteral("tabPwd"));
    auto *col = new QVBoxLayout(w.tabPwd);
    col->setContentsMargins(28, 16, 16, 16);
    auto *top = new QHBoxLayout;
    w.lblKbd = new QLabel(w.tabPwd);
    w.lblKbd->setObjectName(QStringLiteral("lblKbd"));
    top->addWidget(w.lblKbd, 1);
    auto *close = new TCloseCircle(w.tabPwd);
    close->setFixedSize(28, 28);
    top->addWidget(close);
    col->addLayout(top);
    w.lblPassword = new QLabel(w.tabPwd);
    w.lblPassword->setObjectName(QStringLiteral("lblPassword"));
    w.lblPassword->setAlignment(Qt::AlignCenter);
    w.lblPassword->setMinimumHeight(36);
    col->addWidget(w.lblPassword);

    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    QList<QPushButton *> keys;
    // The digits fill a 3×3 grid row by row. For example, digit 5 goes to row (5-1)/3 = 1, column
    // (5-1)%3 = 1, the centre. The erase, 0 and OK keys then take row 3.
    for (int digit = 1; digit <= 9; ++digit) {
        // The tag is the ASCII code, e.g. 7 gives '0'+7 = 55. This is the same code
        // PasswordKeypadKey produces for Qt::Key_7.
        keys << keypadButton(w.tabPwd, QStringLiteral("btnKey%1").arg(digit), QString::number(digit), '0' + digit);
        grid->addWidget(keys.last(), (digit - 1) / 3, (digit - 1) % 3);
    }
    keys << keypadButton(w.tabPwd, QStringLiteral("btnKeyErase"), QStringLiteral("<<"), TPasswordKeypad::kKeyErase);
    grid->addWidget(keys.last(), 3, 0);
    keys << keypadButton(w.tabPwd, QStringLiteral("btnKey0"), QStringLiteral("0"), '0');
    grid->addWidget(keys.last(), 3, 1);
    keys << keypadButton(w.tabPwd, QStringLiteral("btnKeyOk"), QStringLiteral("OK"), TPasswordKeypad::kKeyOk);
    grid->addWidget(keys.last(), 3, 2);
    auto *centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(grid);
    centre->addStretch();
    col->addLayout(centre);
    col->addStretch();
    w.TabPopUp->addWidget(w.tabPwd);

    // The lambdas capture keypad by reference, so the keypad must outlive these buttons. Using
    // &keypad as the context drops the connection if the keypad is destroyed.
    for (QPushButton *b : keys)
        QObject::connect(b, &QAbstractButton::clicked, &keypad,
                         [&keypad, b] { keypad.Key(b->property("Tag").toInt()); });
    QObject::connect(close, &QAbstractButton::clicked, &w, &TTesselSuite::ClosePopUp);

    // The prompt follows both the keypad's purpose and the language.
    QLabel *prompt = w.lblKbd;
    // The callback ignores the translated default it is given and retranslates keypad.PromptKey().
    // A language change therefore shows the prompt for the current purpose, not "Entre com a
    // senha!".
    w.texts.custom(prompt, TextoFixo("Entre com a senha!"),
                   [prompt, &keypad](const QString &) { prompt->setText(Traduzir(keypad.PromptKey())); });
    QObject::connect(&keypad, &TPasswordKeypad::promptChanged, prompt,
                     [prompt](const QString &key) { prompt->setText(Traduzir(key)); });
    QLabel *display = w.lblPassword;
    QObject::connect(&keypad, &TPasswordKeypad::displayChanged, display,
                     [display](const QString &stars) { display->setText(stars); });
}

} // namespace

// Pages are added to TabPopUp in this order: open-file warning, protected, unprotected, then the
// keypad.
void BuildPasswordPopups(TTesselSuite &w, TPasswordKeypad &keypad)
{
    TWarningPage openPar = warningPage(
        w, "tabOpenPar",
        {TextoFixo("Parâmetros protegidos por senha!"),
         TextoFixo("Alguns parâmetros do controlador estão protegidos por senha. Para que seja possível editá-los é necessário entrar com uma senha válida.")},
        true);
    w.tabOpenPar = openPar.page;
    // Purpose kUnlock: a valid password unlocks the protected parameters.
    QPushButton *enter = addButton(w, openPar.buttons, "btnPwdEnterFile", TextoFixo("Entre com a senha!"));
    QObject::connect(enter, &QAbstractButton::clicked, &w,
                     [&w, &keypad] { OpenPasswordKeypad(w, keypad, TPasswordKeypad::kUnlock); });
    // Only this page was built with closeMark, so only its close pointer is non-null. The other
    // two pages leave the pop-up through their buttons.
    QObject::connect(openPar.close, &QAbstractButton::clicked, &w, &TTesselSuite::ClosePopUp);

    TWarningPage comPwd = warningPage(
        w, "tabComPwd",
        {TextoFixo("O Controlador está protegido!"),
         TextoFixo("Este controlador está protegido por senha e não permite a edição de alguns parâmetros a menos que a senha correta seja ingressada."),
         TextoFixo("Para evitar que pessoas não autorizadas altere as configurações do controlador, recomendamos nunca desabilitar esta proteção.")},
        false);
    w.tabComPwd = comPwd.page;
    QPushButton *leave = addButton(w, comPwd.buttons, "btnComPwdSair", TextoFixo("Sair"));
    QPushButton *off = addButton(w, comPwd.buttons, "btnDisablePwd", TextoFixo("Desabilitar a proteção por senha"));
    QObject::connect(leave, &QAbstractButton::clicked, &w, &TTesselSuite::ClosePopUp);
    QObject::connect(off, &QAbstractButton::clicked, &w,
                     [&w, &keypad] { OpenPasswordKeypad(w, keypad, TPasswordKeypad::kSwitchOff); });

    TWarningPage semPwd = warningPage(
        w, "tabSemPwd",
        {TextoFixo("Controlador desprotegido"),
         TextoFixo("Este controlador não está protegido por senha, permitindo a edição de parâmetros por pessoas não autorizadas."),
         TextoFixo("Para evitar que pessoas não autorizadas altere as configurações do controlador, recomendamos habilitar esta proteção.")},
        false);
    w.tabSemPwd = semPwd.page;
    QPushButton *on = addButton(w, semPwd.buttons, "btnEnablePwd", TextoFixo("Habilitar a proteção por senha"));
    QPushButton *skip = addButton(w, semPwd.buttons, "btnSemPwdSair", TextoFixo("Sair sem habilitar a proteção por senha"));
    QObject::connect(on, &QAbstractButton::clicked, &w,
                     [&w, &keypad] { OpenPasswordKeypad(w, keypad, TPasswordKeypad::kNewPassword); });
    QObject::connect(skip, &QAbstractButton::clicked, &w, &TTesselSuite::ClosePopUp);

    // Built after the warning pages, so tabPwd exists before any of their buttons can open it.
    buildKeypad(w, keypad);

    // The message boxes are the plain ones, through the window's hook.
    QObject::connect(&keypad, &TPasswordKeypad::wrongPassword, &w,
                     [&w] { w.showMessageBox(Traduzir(QStringLiteral("Senha Incorreta"))); });
    QObject::connect(&keypad, &TPasswordKeypad::passwordsDiffer, &w,
                     [&w] { w.showMessageBox(Traduzir(QStringLiteral("Senhas não coincidem"))); });
    // After the keypad is done, it either just closes the pop-up or resumes the read or file open
    // it had interrupted.
    QObject::connect(&keypad, &TPasswordKeypad::back, &w, &TTesselSuite::ClosePopUp);
    QObject::connect(&keypad, &TPasswordKeypad::readResumed, &w, &TTesselSuite::ShowReadOutcome);
    QObject::connect(&keypad, &TPasswordKeypad::fileOpenResumed, &w, &TTesselSuite::layOpenClick);

    // The tree entry "protSenha" shows the protection page instead of an ordinary parameter page.
    w.parameters->setBuilder(QStringLiteral("protSenha"), [&w] { ShowProtectionPage(w); });
}

// The keypad is given its purpose before its page is made current, so the prompt is already set
// when it appears.
void OpenPasswordKeypad(TTesselSuite &w, TPasswordKeypad &keypad, int motivo)
{
    keypad.Open(motivo);
    w.TabPopUp->setCurrentWidget(w.tabPwd);
    w.ShowPage(w.tabMessage);
}

void ShowProtectionPage(TTesselSuite &w)
{
    // Remembers where to return. This is skipped when already on tabMessage, so the message page
    // never becomes its own return target.
    if (w.tabMain->currentWidget() != w.tabMessage)
        w.tabRetorno = w.tabMain->currentWidget();
    // A nonzero password hold means protection is on, so the page offering to switch it off is
    // shown. Zero shows the page offering to switch it on.
    const bool protectedNow = w.controller().Hold[hold::kPassword] != 0;
    w.TabPopUp->setCurrentWidget(protectedNow ? w.tabComPwd : w.tabSemPwd);
    w.ShowPage(w.tabMessage);
}

bool PasswordKeypadKey(TTesselSuite &w, TPasswordKeypad &keypad, QKeyEvent *e)
{
    // Outside the keypad page, the key is returned untouched so other handlers can use it.
    if (w.tabMain->currentWidget() != w.tabMessage || w.TabPopUp->currentWidget() != w.tabPwd)
        return false;
    int code = 0;
    // Qt::Key_0..Key_9 are consecutive, so the offset gives the digit; e.g. Key_4 gives '0'+4 =
    // 52.
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        code = '0' + (e->key() - Qt::Key_0);
    else if (e->key() == Qt::Key_Backspace)
        code = TPasswordKeypad::kKeyErase;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        code = TPasswordKeypad::kKeyOk;
    else
        return false;
    keypad.Key(code);
    e->accept();
    return true;
}
