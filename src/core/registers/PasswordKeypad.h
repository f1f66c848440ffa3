#pragma once

#include "Controller.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The five-digit keypad of the password pop-up: unlocking a protected
// controller, switching its protection off, and choosing a new password
// (typed twice). It works on the controller's check word and flags and
// writes the protection commands; the window only shows it.
class TPasswordKeypad : public QObject {
    Q_OBJECT
public:
    // What the keypad is for.
    enum TMotivo : quint8 {
        kUnlock = 1,
        kSwitchOff = 2,
        kNewPassword = 3,
        kRepeatPassword = 4,
    };
    // What asked for the password.
    static constexpr int kOriginRead = 1;
    static constexpr int kOriginFile = 7;

    // Protection commands (write single register).
    static constexpr quint16 kNewCheckWordRegister = 37543;
    static constexpr quint16 kProtectionOnRegister = 37544;
    static constexpr quint16 kProtectionOffRegister = 37545;
    static constexpr int kDigits = 5;
    // The controller takes the new check word before it is told to use it.
    static constexpr int kSwitchOnDelayMs = 100;

    // Key codes of the keypad buttons and the keyboard.
    static constexpr int kKeyErase = 8;
    static constexpr int kKeyOk = 13;

    explicit TPasswordKeypad(TController &controller, QObject *parent = nullptr);

    QString FPasswordValue; // digits typed so far
    quint8 MotivoPwd = kUnlock;
    QString Senha1;         // first entry of a new password
    int FOrigin = kOriginRead;
    // Runs between the new check word and the switch-on command.
    QTimer switchOnDelay;

    // Shows the keypad for this purpose: empty display, its prompt.
    void Open(int motivo);
    // The Portuguese prompt for the current purpose (translate to show).
    QString PromptKey() const;
    // One "*" per typed digit.
    QString Display() const;

    // A keypad button or key: "0".."9" (48..57), 8 erase, 13 OK. Other
    // codes do nothing and return false.
    bool Key(int code);
    void TypeDigit(QChar digit);
    void Erase();
    void Confirm();

signals:
    void displayChanged(const QString &stars);
    // The prompt changed (Portuguese text).
    void promptChanged(const QString &promptKey);
    // "Senha Incorreta": the keypad stays for another try.
    void wrongPassword();
    // "Senhas não coincidem": the pop-up closes.
    void passwordsDiffer();
    // The pop-up closes and the window returns where it was.
    void back();
    // The password was right: the read asked for goes on with this outcome
    // (origin 1), or the parameter file may now be chosen (origin 7).
    void readResumed(TReadOutcome outcome);
    void fileOpenResumed();

private:
    void SwitchOnNow();

    TController &m_controller;
};
