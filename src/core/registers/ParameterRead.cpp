// The parameter read: the chain from 5001 to the name lists and the loaded
// step, change detection and the tree enables.
#include "Controller.h"

#include "Password.h"
#include "RegisterText.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"

TReadOutcome TController::ReadAll()
{
    return ReadAllEditMode(false);
}

TReadOutcome TController::ReadAllFromIdentification()
{
    // The identification is reused only when a controller was found and the time of its
    // identification is known; otherwise a new identification read is sent.
    return ReadAllEditMode(m_link.orvaneFound && m_sinceIdentification.isValid());
}

TReadOutcome TController::ReadAllEditMode(bool reuseIdentification)
{
    entrandoSenha = false;
    m_link.lendo = false;
    IdentifyModel();
    // A protected controller stops the read here until the password is given, before anything is
    // requested.
    if (FRequestPWD && !senhaOk) {
        emit passwordRequired(1);
        return TReadOutcome::PasswordRequired;
    }
    editEnabled = true;
    changed = DetectChanges(Parametro, oldPar, feriado, oldFer).changed();
    // A store already read from a controller and left unedited is loaded again as it is; only the
    // calendar is read.
    if (fromModule && !changed) {
        LoadedStep();
        return TReadOutcome::Reloaded;
    }
    if (!Active())
        return TReadOutcome::NoLink;
    // The store is kept so that a failed chain can put it back through StopChain.
    KeepStoreForRead();
    loaded = false;
    m_readDelay.stop();
    if (reuseIdentification) {
        m_identReadId = 0;
        // The pause counts from the identification, so only the remainder of kReadDelayMs is
        // waited, and none at all once it has passed.
        const qint64 left = kReadDelayMs - m_sinceIdentification.elapsed();
        if (left > 0)
            m_readDelay.start(int(left));
        else
            StartParameterChain();
        return TReadOutcome::Started;
    }
    m_identReadId = master().ReadHoldingRegisters(TControllerConnection::kIdentStart,
                                                  TControllerConnection::kIdentCount);
    // The identification reply goes first; the parameters follow it after
    // a pause (at once if the request could not even be queued).
    if (!m_identReadId)
        m_readDelay.start(kReadDelayMs);
    return TReadOutcome::Started;
}

TReadOutcome TController::ReadAllViewMode()
{
    // View mode skips the password and the identification and starts the chain at once. With
    // editEnabled false, SendAllowed refuses any send.
    editEnabled = false;
    changed = DetectChanges(Parametro, oldPar, feriado, oldFer).changed();
    if (fromModule && !changed) {
        LoadedStep();
        return TReadOutcome::Reloaded;
    }
    if (!Active())
        return TReadOutcome::NoLink;
    KeepStoreForRead();
    loaded = false;
    StartParameterChain();
    return TReadOutcome::Started;
}

void TController::ReadAllSideMenu()
{
    // Unlike the other reads, this one checks for no changes and leaves loaded as it was.
    m_link.lendo = false;
    KeepStoreForRead();
    StartParameterChain();
}

void TController::StartParameterChain()
{
    m_readDelay.stop();
    if (m_chainId) {
        // A chain request is still out: the new read starts on its reply.
        m_chainRestart = true;
        return;
    }
    ChainRequest(kParamStart1, kParamCount);
}

void TController::ChainRequest(quint16 start, quint16 count)
{
    // Both a closed link and a refused request end the chain and restore the kept store.
    const quint32 id = Active() ? master().ReadHoldingRegisters(start, count) : 0;
    if (!id) {
        StopChain(start, Active() ? master().lastError() : QStringLiteral("the link is closed"));
        return;
    }
    m_chainId = id;
    // A nonzero m_chainId marks a request as out; StartParameterChain checks it before sending
    // another.
    m_chainStart = start;
}

void TController::StopChain(quint16 start, const QString &reason)
{
    m_chainId = 0;
    RestoreStoreBeforeRead();
    emit parameterChainStopped(start, reason);
}

void TController::OnNameReply(quint16 start, const TRegisterValues &values, bool chainStep)
{
    struct List {
        quint16 base;
        int routed;
        quint16 count;
        int *counter;
        QString *names;
        int size;
        int holdIndex;
    };
    // routed is how many name indexes a list can address, and count is the number of registers
    // asked for each name.
    const List lists[] = {
        {kInputNames, kInputNamesRouted, 15, &EAUX_max, StringEA.data(), int(StringEA.size()),
         hold::kInputNames},
        {kOutputNames, kOutputNamesRouted, 15, &SAUX_max, StringSA.data(), int(StringSA.size()),
         hold::kOutputNames},
        {kEngineNames, kEngineNamesRouted, 10, &Mot_max, StringMot.data(), int(StringMot.size()),
         hold::kEngineNames},
    };
    for (size_t n = 0; n < std::size(lists); ++n) {
        const List &l = lists[n];
        if (start < l.base || start >= l.base + l.routed)
            continue;
        const int i = start - l.base;
        // The store holds a fixed number of names; a longer list is read but not kept.
        if (i < l.size)
            l.names[i] = DecodeRegisterText(values);
        // A reply outside the chain only updates the name.
        if (!chainStep)
            return;
        ++*l.counter;
        // Hold gives the last index, so a list with Hold 4 takes five replies. After the fifth
        // reply the counter is 5, and the chain moves on to the next list.
        if (*l.counter < int(Hold[size_t(l.holdIndex)]) + 1) {
            const int next = *l.counter;
            if (next >= l.routed) {
                StopChain(quint16(l.base + next),
                          QStringLiteral("the controller has more names than the suite reads"));
                return;
            }
            ChainRequest(quint16(l.base + next), l.count);
            return;
        }
        if (n + 1 < std::size(lists)) {
            *lists[n + 1].counter = 0;
            ChainRequest(lists[n + 1].base, lists[n + 1].count);
            return;
        }
        // The last engine type: the store is the connected controller's.
        fromModule = true;
        moduloAberto = m_link.moduloConectado;
        // The kept copy is dropped now that the whole chain has been read.
        m_beforeRead = {};
        SetStoreSource(TStoreSource::Controller);
        ApplyTreeEnables();
        LoadedStep();
        return;
    }
}

void TController::LoadedStep()
{
    // The calendar is read again on every load, including when the parameters were only reloaded.
    if (Active())
        master().ReadHoldingRegisters(store::kCalendarStart, store::kCalendarRead);
    // The selection is rebuilt from the names just read, so every input starts at function 0.
    InicializarSelecao();
    loaded = true;
    sendEnabled = false;
    Timer1.start();
    m_link.TimerLeitura.start();
    emit parametersLoaded();
}

void TController::InicializarSelecao()
{
    selecao.Inicializar(StringEA, Hold[size_t(hold::kInputNames)]);
}

void TController::OnCalendarReply(const TRegisterValues &values)
{
    // Both copies get the same words, so the calendar just read counts as unchanged. Words beyond
    // a short reply keep their old values.
    for (int i = 0; i < store::kCalendarRead && i < values.size(); ++i)
        feriado[size_t(i)] = oldFer[size_t(i)] = values[i];
    // The calendar as read is no edit.
    m_cleanFer = feriado;
    months = RebuildMonthTable(feriado);
    emit calendarRead();
}

void TController::Timer1Timer()
{
    ApplyTreeEnables();
    if (!m_link.orvaneFound)
        return;
    pendingBlocks = DetectChanges(Parametro, oldPar, feriado, oldFer);
    changed = pendingBlocks.changed();
    // Sending needs all four: a change, the parameter page shown, edit mode, and the opened module
    // being the connected one.
    sendEnabled = changed && parameterPageShown && editEnabled && moduloAberto == m_link.moduloConectado;
    emit changesDetected(changed, sendEnabled);
}

void TController::ApplyTreeEnables()
{
    // own is false when the opened set belongs to another module; those pages are then disabled
    // and sending is turned off.
    const bool own = moduloAberto == m_link.moduloConectado;
    for (const char *entry : {"Custom", "TreeRel", "TreePwd", "wf", "eventos", "manut2", "Layout87"})
        features.enabled.insert(QLatin1String(entry), own);
    features.enabled.insert(QStringLiteral("Skyhold"), own && identity.blackModel);
    if (!own)
        sendEnabled = false;
    const bool transferSwitch = identity.contrModel == QLatin1String("TesselC");
    features.enabled.insert(QStringLiteral("manut"), !transferSwitch);
    features.visible.insert(QStringLiteral("TreeWaterLevel"), !transferSwitch);
    emit treeEnablesChanged();
}

bool TController::UnlockWithPassword(const QString &digits)
{
    // Both the digit format and the check word must match, the check word against Hold's password
    // word.
    if (!IsPasswordText(digits) || PasswordCheckWord(digits) != Hold[hold::kPassword])
        return false;
    senhaOk = true;
    editEnabled = true;
    return true;
}

void TController::StartMonitoring()
{
    sendEnabled = false;
    if (m_link.orvaneFound && Active())
        master().ReadHoldingRegisters(kEngineTypeStart, 1);
}

quint32 TController::ReadBlockRaw(quint16 start, quint16 count,
                                  std::function<void(bool, const TRegisterValues &)> done)
{
    const quint32 id = Active() ? master().ReadHoldingRegisters(start, count) : 0;
    // With no id the callback is not kept, so a caller must check for 0.
    if (id)
        m_rawReads.insert(id, std::move(done));
    return id;
}
