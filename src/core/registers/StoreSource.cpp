// Where the parameter store came from, what is unsaved in it, and keeping
// it over a link loss.
#include "Controller.h"

#include "ParameterFile.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"

#include <QFileInfo>

namespace {

bool sameWords(const TParamArray &a, const TParamArray &b)
{
    // Parameter 140 is never sent nor compared.
    return std::equal(a.cbegin() + 1, a.cbegin() + store::kParameters, b.cbegin() + 1);
}

bool sameCalendar(const TCalendar &a, const TCalendar &b)
{
    return std::equal(a.cbegin(), a.cbegin() + store::kCalendarRead, b.cbegin());
}

} // namespace

void TController::SetStoreSource(TStoreSource source, const QString &file)
{
    storeSource = source;
    storeFile = file;
    MarkStoreClean();
    emit storeSourceChanged();
}

void TController::MarkStoreClean() const
{
    m_cleanPar = Parametro;
    m_cleanFer = feriado;
}

QString TController::StoreDescription() const
{
    switch (storeSource) {
    case TStoreSource::File: {
        const QString name = storeFile.isEmpty() ? QString() : QFileInfo(storeFile).fileName();
        return Traduzir(QStringLiteral("Arquivo: ")) + name + QStringLiteral(" (") + m_storeLine +
               QLatin1Char(')');
    }
    case TStoreSource::Controller:
    case TStoreSource::None:
        break;
    }
    return idLine;
}

bool TController::reading() const
{
    return m_chainId != 0 || m_chainRestart || m_identReadId != 0 || m_readDelay.isActive();
}

void TController::CancelRead()
{
    m_readDelay.stop();
    if (m_identReadId)
        m_cancelled.insert(m_identReadId);
    if (m_chainId)
        m_cancelled.insert(m_chainId);
    m_identReadId = 0;
    m_chainId = 0;
    m_chainRestart = false;
}

bool TController::HasUnsavedChanges() const
{
    if (storeSource == TStoreSource::None || !loaded)
        return false;
    if (sameWords(Parametro, m_cleanPar) && sameCalendar(feriado, m_cleanFer))
        return false;
    if (storeSource == TStoreSource::Controller)
        return DetectChanges(Parametro, oldPar, feriado, oldFer).changed();
    return true;
}

namespace {

// The parts of the store a read fills, between the controller and its copy.
template <class To, class From>
void CopyReadParts(To &to, const From &from)
{
    to.Hold = from.Hold;
    to.Parametro = from.Parametro;
    to.oldPar = from.oldPar;
    to.minVal = from.minVal;
    to.maxVal = from.maxVal;
    to.anCurve = from.anCurve;
    to.StringEA = from.StringEA;
    to.StringSA = from.StringSA;
    to.StringMot = from.StringMot;
    to.EAUX_max = from.EAUX_max;
    to.SAUX_max = from.SAUX_max;
    to.Mot_max = from.Mot_max;
    to.moduloAberto = from.moduloAberto;
    to.fromModule = from.fromModule;
    to.loaded = from.loaded;
    to.editEnabled = from.editEnabled;
}

} // namespace

void TController::KeepStoreForRead()
{
    // A read restarted while one runs keeps the store from before the first.
    if (m_beforeRead.valid || !loaded)
        return;
    TStoreBeforeRead &b = m_beforeRead;
    b.valid = true;
    CopyReadParts(b, *this);
    b.source = storeSource;
    b.file = storeFile;
    b.storeLine = m_storeLine;
    b.cleanPar = m_cleanPar;
    b.cleanFer = m_cleanFer;
}

void TController::RestoreStoreBeforeRead()
{
    if (!m_beforeRead.valid)
        return;
    const TStoreBeforeRead b = std::exchange(m_beforeRead, {});
    // The connected controller's password word stays the one in force.
    const quint16 password = Hold[hold::kPassword];
    CopyReadParts(*this, b);
    Hold[hold::kPassword] = password;
    m_storeLine = b.storeLine;
    storeSource = b.source;
    storeFile = b.file;
    IdentifyModel();
    // Edits that were unsaved before the read are unsaved again.
    m_cleanPar = b.cleanPar;
    m_cleanFer = b.cleanFer;
    emit storeSourceChanged();
    emit storeRestoredAfterRead();
}

void TController::OnLinkLost()
{
    RestoreStoreBeforeRead();
    FRequestPWD = false;
    m_kept = {};
    // Only the controller's own store waits for it; a file stays a file.
    if (storeSource != TStoreSource::Controller || !loaded)
        return;
    m_kept.valid = true;
    m_kept.demoSession = m_identifiedSession;
    m_kept.modulo = moduloAberto;
    m_kept.deviceId = device_id;
    m_kept.Hold = Hold;
    m_kept.Parametro = Parametro;
    m_kept.feriado = feriado;
}

void TController::OnIdentificationComplete()
{
    m_identifiedSession = m_link.demoSession;
    if (!m_kept.valid)
        return;
    // A demo of the same model answers like the controller it stands in for,
    // but it is another controller: so is a real one after a demo.
    const bool same = m_kept.modulo == m_link.moduloConectado && m_kept.deviceId == device_id &&
                      m_kept.demoSession == m_link.demoSession;
    if (!same) {
        // The kept edits are not this controller's: nothing of them may be sent.
        const bool edits = HasKeptEdits();
        if (storeSource == TStoreSource::Controller)
            SetStoreSource(TStoreSource::None);
        if (edits)
            emit keptStoreForeign();
        else
            m_kept = {};
        return;
    }
    Parametro = m_kept.Parametro;
    feriado = m_kept.feriado;
    months = RebuildMonthTable(feriado);
    moduloAberto = m_link.moduloConectado;
    fromModule = true;
    loaded = true;
    m_kept = {};
    ApplyTreeEnables();
    emit keptStoreRestored();
}

bool TController::HasKeptEdits() const
{
    return m_kept.valid && (!sameWords(m_kept.Parametro, m_cleanPar) || !sameCalendar(m_kept.feriado, m_cleanFer)) &&
           (DetectChanges(m_kept.Parametro, oldPar, m_kept.feriado, oldFer).changed());
}

bool TController::SaveKeptStore(const QString &chosenName, QString *writtenPath, QString *error)
{
    const TParameterFileData d = StoreFileData(*this, m_kept.Hold.data(), m_kept.Parametro);
    const QString path = ParameterFileName(chosenName);
    if (writtenPath)
        *writtenPath = path;
    if (!WriteParameterFile(path, d, error))
        return false;
    m_kept = {};
    return true;
}

void TController::DropKeptStore()
{
    m_kept = {};
}
