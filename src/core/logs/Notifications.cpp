/*
 * Maps the 64 event codes onto four 16-bit mask words in the controller's parameter store, and
 * names each code from the event part of LogMessageTable. Code c lives in column c / 16 at bit c %
 * 16: code 37 gives column 2, bit 5, store index 132 and register 5132. Changes go through
 * SetParametroBit and SetParametro.
 */
#include "Notifications.h"

#include "i18n/Translation.h"
#include "logs/Logs.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"

#include <cstring>

int NotificationMaskIndex(int column)
{
    return notif::kFirstMask + column;
}

quint16 NotificationMaskRegister(int column)
{
    return quint16(5000 + NotificationMaskIndex(column));
}

const char *EventCaptionKey(int code)
{
    if (code < 0 || code >= notif::kEventCount)
        return nullptr;
    const char *text = LogMessageTable[size_t(logs::kEventTextBase + code)];
    // Codes the controller does not use yet are offered as reserved.
    if (std::strcmp(text, TextoFixo("Evento desconhecido (Atualizar)")) == 0)
        return TextoFixo("Reservado");
    return text;
}

QString EventCaption(int code)
{
    const char *key = EventCaptionKey(code);
    return key ? Traduzir(QString::fromUtf8(key)) : QString();
}

quint16 NotificationMask(const TController &controller, int column)
{
    if (column < 0 || column >= notif::kColumns)
        return 0;
    return controller.Parametro[size_t(NotificationMaskIndex(column))];
}

bool EventSelected(const TController &controller, int code)
{
    if (code < 0 || code >= notif::kEventCount)
        return false;
    return TestBit(NotificationMask(controller, code / notif::kBits), code % notif::kBits);
}

void SelectEvent(TController &controller, int code, bool selected)
{
    if (code < 0 || code >= notif::kEventCount)
        return;
    controller.SetParametroBit(NotificationMaskIndex(code / notif::kBits), code % notif::kBits, selected);
}

void SelectColumn(TController &controller, int column, bool all)
{
    if (column < 0 || column >= notif::kColumns)
        return;
    controller.SetParametro(NotificationMaskIndex(column), all ? notif::kAllSelected : 0);
}
