// The pages' writes: into the parameter store, and to the controller's
// command registers for the actions that take effect at once.
#include "Controller.h"

#include "RegisterText.h"
#include "link/ModbusMaster.h"

#include <algorithm>

void TController::SetParametro(int k, int value)
{
    if (k < 1 || k >= int(Parametro.size()))
        return;
    Parametro[size_t(k)] = quint16(std::clamp(value, 0, 0xFFFF));
}

void TController::SetParametroBit(int k, int bit, bool on)
{
    if (k < 1 || k >= int(Parametro.size()) || bit < 0 || bit > 15)
        return;
    Parametro[size_t(k)] = SetBit(Parametro[size_t(k)], bit, on);
}

quint32 TController::WriteCommand(quint16 reg, quint16 value)
{
    return Active() ? master().WriteSingleRegister(reg, value) : 0;
}

quint32 TController::SendPanelKey(int key)
{
    if (key < 1 || key > 10)
        return 0;
    return WriteCommand(kCommandRegister, quint16(key));
}

quint32 TController::ConfirmMaintenanceDone()
{
    return WriteCommand(kCommandRegister, kMaintenanceDone);
}

quint32 TController::RestartController()
{
    return WriteCommand(kCommandRegister, kRestartCommand);
}

int TController::ImmediateOptionCode(int bit)
{
    switch (bit) {
    case 8: return 22800;  // mains phase-sequence check
    case 9: return 21800;  // generator phase-sequence check
    case 17: return 28810; // operation without current transformers
    }
    return -1;
}

bool TController::SetImmediateOption(int bit, bool ticked)
{
    const int code = ImmediateOptionCode(bit);
    // Without the password nothing is written, not even an immediate option.
    if (code < 0 || !editEnabled)
        return false;
    vr8[size_t(bit)] = ticked ? 1 : 0;
    WriteCommand(kOptionRegister, quint16(code + (ticked ? 1 : 0)));
    return true;
}
