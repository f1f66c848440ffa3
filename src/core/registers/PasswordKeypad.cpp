/*
 * Drives the password pop-up's keypad: keys go through Key to TypeDigit, Erase or Confirm, and
 * each change of the typed digits is sent out as stars. Open sets the purpose in MotivoPwd, and
 * Confirm acts on it. Unlocking and switching off check the digits against the controller, and
 * setting a new password takes two confirmed entries. The new check word is written at once and
 * the switch-on command follows from switchOnDelay's timeout. FOrigin is taken from the
 * controller's passwordRequired signal and picks which resume signal an unlock sends.
 */
#include "PasswordKeypad.h"

#include "Password.h"
#include "i18n/Translation.h"

TPasswordKeypad::TPasswordKeypad(TController &controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    switchOnDelay.setSingleShot(true);
    switchOnDelay.setInterval(kSwitchOnDelayMs);
    connect(&switchOnDelay, &QTimer::timeout, this, &TPasswordKeypad::SwitchOnNow);
    // Remembered until the next unlock, where it chooses between fileOpenResumed and readResumed.
    connect(&controller, &TController::passwordRequired, this, [this](int origin) { FOrigin = origin; });
}

void TPasswordKeypad::Open(int motivo)
{
    MotivoPwd = quint8(motivo);
    FPasswordValue.clear();
    Senha1.clear();
    emit promptChanged(PromptKey());
    emit displayChanged(Display());
}

QString TPasswordKeypad::PromptKey() const
{
    switch (MotivoPwd) {
    case kNewPassword:
        return QString::fromUtf8(TextoFixo("Entre com a nova senha!"));
    case kRepeatPassword:
        return QString::fromUtf8(TextoFixo("Entre com a senha novamente!"));
    default:
        return QString::fromUtf8(TextoFixo("Entre com a senha!"));
    }
}

QString TPasswordKeypad::Display() const
{
    // For example, three typed digits show "***".
    return QString(FPasswordValue.size(), u'*');
}

bool TPasswordKeypad::Key(int code)
{
    if (code >= '0' && code <= '9')
        TypeDigit(QChar(code));
    else if (code == kKeyErase)
        Erase();
    else if (code == kKeyOk)
        Confirm();
    else
        return false;
    return true;
}

void TPasswordKeypad::TypeDigit(QChar digit)
{
    // TypeDigit can be called directly, so it checks the digit itself; a sixth digit is ignored.
    if (digit < u'0' || digit > u'9' || FPasswordValue.size() >= kDigits)
        return;
    FPasswordValue.append(digit);
    emit displayChanged(Display());
}

void TPasswordKeypad::Erase()
{
    if (FPasswordValue.isEmpty())
        return;
    FPasswordValue.chop(1);
    emit displayChanged(Display());
}

void TPasswordKeypad::Confirm()
{
    // An entry shorter than five digits is ignored and stays on the display for more typing.
    if (FPasswordValue.size() != kDigits)
        return;
    const QString digits = FPasswordValue;
    // Cleared before any check, so a wrong or mismatched entry leaves an empty display for the
    // next try.
    FPasswordValue.clear();
    emit displayChanged(Display());
    const quint16 check = PasswordCheckWord(digits);
    TController &c = m_controller;

    switch (MotivoPwd) {
    case kUnlock:
        if (!c.UnlockWithPassword(digits)) {
            emit wrongPassword();
            return;
        }
        emit back();
        if (FOrigin == kOriginFile)
            emit fileOpenResumed();
        else
            emit readResumed(c.ReadAll());
        return;

    case kSwitchOff:
        // Switching off is checked locally, against the check word already held for the connected
        // controller.
        if (check != c.Hold[hold::kPassword]) {
            emit wrongPassword();
            return;
        }
        // Without a link only the local state follows.
        c.TrackWrite(c.WriteCommand(kProtectionOffRegister, 0), QString::fromUtf8(TextoFixo("Proteção por senha")));
        c.Hold[hold::kPassword] = 0;
        c.FRequestPWD = false;
        c.senhaOk = false;
        c.editEnabled = true;
        emit back();
        return;

    case kNewPassword:
        Senha1 = digits;
        MotivoPwd = kRepeatPassword;
        emit promptChanged(PromptKey());
        return;

    case kRepeatPassword:
        // On a mismatch both entries are dropped; a new attempt starts again from Open.
        if (digits != Senha1) {
            c.senhaOk = false;
            emit passwordsDiffer();
            emit back();
            return;
        }
        // A password the controller never received would lock nothing:
        // without a link the keypad stays for another try.
        if (!c.Active())
            return;
        // The new check word is written first; the switch-on command goes out only when
        // switchOnDelay fires, kSwitchOnDelayMs later.
        c.WriteCommand(kNewCheckWordRegister, check);
        switchOnDelay.start();
        c.senhaOk = true;
        c.Hold[hold::kPassword] = check;
        c.FRequestPWD = true;
        emit back();
        return;
    }
}

void TPasswordKeypad::SwitchOnNow()
{
    m_controller.TrackWrite(m_controller.WriteCommand(kProtectionOnRegister, 1),
                            QString::fromUtf8(TextoFixo("Proteção por senha")));
}
