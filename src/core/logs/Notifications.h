#pragma once

#include <QString>
#include <QtGlobal>

class TController;

// Which events the controller reports to the supervisory system, as SNMP
// traps and into its own event log: bit b of mask word w (w = 0..3) selects
// event code 16 w + b. The four words are ordinary parameters (store indices
// 130..133, registers 5130..5133): they are read with the other parameters
// and sent with them, so choosing events never talks to the controller.
namespace notif {
inline constexpr int kColumns = 4;
inline constexpr int kBits = 16;
inline constexpr int kEventCount = kColumns * kBits;
inline constexpr int kFirstMask = 130;
inline constexpr quint16 kAllSelected = 0xFFFF;
} // namespace notif

// The store index and register of a column's mask word.
int NotificationMaskIndex(int column);
quint16 NotificationMaskRegister(int column);

// The Portuguese caption of event code 0..63: its event text, with the
// unknown-event text shown as "Reservado". Null outside 0..63.
const char *EventCaptionKey(int code);
// The same through Traduzir.
QString EventCaption(int code);

// The column's mask word as the store holds it (0 for a column outside 0..3).
quint16 NotificationMask(const TController &controller, int column);
bool EventSelected(const TController &controller, int code);
// Changes exactly the bit of that event; a code outside 0..63 changes nothing.
void SelectEvent(TController &controller, int code, bool selected);
// The whole column: all 16 events or none.
void SelectColumn(TController &controller, int column, bool all);
