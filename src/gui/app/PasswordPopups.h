#pragma once

class QKeyEvent;
class TPasswordKeypad;
class TTesselSuite;

// The password pop-up pages shown over the window: the warning before
// opening a parameter file, the protection on/off pages of "Proteção por
// senha" and the keypad. They present the core keypad and command it.
void BuildPasswordPopups(TTesselSuite &window, TPasswordKeypad &keypad);

// Shows the keypad for this purpose (1 unlock, 2 switch off, 3 new password).
void OpenPasswordKeypad(TTesselSuite &window, TPasswordKeypad &keypad, int motivo);

// "Proteção por senha": the page that switches the protection off when the
// controller is protected, on when it is not.
void ShowProtectionPage(TTesselSuite &window);

// A key no control consumed: while the keypad is shown, "0".."9", Backspace
// and Enter act on it and are discarded. Returns true when it took the key.
bool PasswordKeypadKey(TTesselSuite &window, TPasswordKeypad &keypad, QKeyEvent *e);
