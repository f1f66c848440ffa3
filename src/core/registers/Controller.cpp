#include "Controller.h"

#include "RegisterText.h"
#include "i18n/Translation.h"
#include "link/ReplyText.h"
#include "link/ControllerConnection.h"
#include "logs/Logs.h"
#include "settings/ConfigFile.h"

#include <algorithm>
#include <utility>

TController::TController(TControllerConnection &link, QObject *parent)
    : QObject(parent), m_link(link)
{
    ModbusMaster *m = link.ModbusClient1();
    connect(m, &ModbusMaster::holdingRegistersRead, this,
            &TController::ModbusClient1HoldingRegistersRead);
    connect(m, &ModbusMaster::multipleRegistersWrite, this,
            &TController::ModbusClient1MultipleRegistersWrite);
    connect(m, &ModbusMaster::singleRegisterWrite, this,
            [this](const TTransactionInfo &info, quint16, quint16) { OnAnyCompletion(info); });
    connect(&link, &TControllerConnection::resetToDisconnected, this, &TController::OnLinkReset);
    connect(&link, &TControllerConnection::lost, this, &TController::OnLinkLost);
    connect(this, &TController::identificationComplete, this, &TController::OnIdentificationComplete);
    connect(&link, &TControllerConnection::rawTrafficStarted, &Timer1, &QTimer::stop);

    Timer1.setInterval(kChangeTickMs);
    connect(&Timer1, &QTimer::timeout, this, &TController::Timer1Timer);
    // A parameter file brings its own input-function names: the selection
    // must offer and store those, not the ones of the last read.
    connect(this, &TController::parameterFileOpened, this, &TController::InicializarSelecao);
    Timer1.start();
    m_readDelay.setSingleShot(true);
    // The controller needs the whole pause after its identification; a coarse
    // timer may fire a few milliseconds early.
    m_readDelay.setTimerType(Qt::PreciseTimer);
    m_readDelay.setInterval(kReadDelayMs);
    connect(&m_readDelay, &QTimer::timeout, this, &TController::StartParameterChain);
    // After the dispatcher's own connection: a log reply is stored before the pass moves on.
    logs = new TLogReader(*this, this);
}

ModbusMaster &TController::master() const
{
    return *m_link.ModbusClient1();
}

bool TController::Active() const
{
    return m_link.Active();
}

void TController::DecodeLive()
{
    live = DecodeLiveData(Registro.data(), contrModel() == QLatin1String("TesselD"),
                          Parametro[liveblock::kNominalPower]);
    FisEngineRunning = (live.StatusLed >> statusbit::kEngineRunning) & 1u;
}

void TController::OnLinkReset()
{
    RestoreStoreBeforeRead();
    // The consumption shown falls back to the instantaneous one.
    selCons = liveblock::kSelInstant;
    medioInst = false;
    fromModule = false;
    oldFW = true;
    sendEnabled = false;
    m_identPending.clear();
    m_chainId = 0;
    m_chainRestart = false;
    m_identReadId = 0;
    m_sendId = 0;
    m_readDelay.stop();
    m_rawReads.clear();
    m_cancelled.clear();
    // Writes still out when the link went get no reply any more.
    const QHash<quint32, QString> tracked = std::exchange(m_tracked, {});
    for (const QString &what : tracked)
        emit writeOutcome(what, false, Traduzir(QStringLiteral("Sem conexão com o controlador.")));
    Timer1.start();
    if (!device_id.isEmpty()) {
        device_id.clear();
        emit deviceIdChanged(device_id);
    }
}

void TController::SendLanguage()
{
    if (Active())
        master().WriteSingleRegister(kCommandRegister, quint16(kLanguageCommand + CurrentLanguage()));
}

void TController::SelectLanguage(int language)
{
    SetCurrentLanguage(language);
    config::SaveLanguageSetting(LanguageSettingValue(CurrentLanguage()));
    SendLanguage();
}

void TController::NoteIdentificationRequest(quint32 id)
{
    if (id)
        m_identPending << id;
}

quint32 TController::TrackWrite(quint32 id, const QString &what)
{
    if (id)
        m_tracked.insert(id, what);
    else
        emit writeOutcome(what, false, Traduzir(QStringLiteral("Sem conexão com o controlador.")));
    return id;
}

void TController::OnAnyCompletion(const TTransactionInfo &info)
{
    if (const auto it = m_tracked.find(info.ID); info.ID != 0 && it != m_tracked.end()) {
        const QString what = it.value();
        m_tracked.erase(it);
        const bool ok = info.Reply == srNormalReply;
        emit writeOutcome(what, ok, ok ? QString() : DescribeReply(info));
    }
    if (m_identPending.removeOne(info.ID) && m_identPending.isEmpty())
        emit identificationComplete();
}

void TController::ModbusClient1HoldingRegistersRead(const TTransactionInfo &info, quint16 start,
                                                    quint16 count, const TRegisterValues &values)
{
    const bool normal = info.Reply == srNormalReply && values.size() == count;
    if (info.ID != 0 && m_cancelled.remove(info.ID)) {
        // A dropped read: the store has another source now.
        OnAnyCompletion(info);
        return;
    }
    if (const auto raw = m_rawReads.find(info.ID); raw != m_rawReads.end()) {
        const auto done = raw.value();
        m_rawReads.erase(raw);
        done(normal, normal ? values : TRegisterValues{});
        return;
    }
    if (info.ID != 0 && info.ID == m_identReadId) {
        // The parameters follow the identification after a short pause.
        m_identReadId = 0;
        m_readDelay.start(kReadDelayMs);
    }
    // Only the reply the chain waits for moves it on; a new read asked for
    // meanwhile starts once that reply is in, so one chain request is out at
    // a time. A chain reply nobody waits for (no chain running) is routed as
    // the controller's table says.
    bool own = false;
    bool restart = false;
    if (info.ID != 0 && info.ID == m_chainId) {
        own = true;
        m_chainId = 0;
        restart = m_chainRestart;
        m_chainRestart = false;
    }
    const bool chainStep = own ? !restart : m_chainId == 0 && !m_chainRestart;
    if (!normal) {
        // No retry: the chain that waited for this reply stops where it is.
        if (restart)
            StartParameterChain();
        else if (own)
            StopChain(start, DescribeReply(info));
        OnAnyCompletion(info);
        return;
    }

    const auto into = [&](auto &array, int first, int n) {
        std::copy_n(values.cbegin(), std::min<qsizetype>(values.size(), n), array.begin() + first);
    };
    switch (start) {
    case TControllerConnection::kIdentStart:
        OnIdentification(values);
        break;
    case kDeviceIdStart:
        device_id = DecodeRegisterText(values);
        oldFW = false;
        emit deviceIdChanged(device_id);
        break;
    case kNominalStart:
        // Parameters 80..89 for the monitoring screen; oldPar stays as it is.
        into(Parametro, 80, kNominalCount);
        break;
    case kOptionsStart:
        into(vr8, 0, kOptionsCount);
        break;
    case kParamStart1:
        into(Parametro, 1, kParamCount);
        into(oldPar, 1, kParamCount);
        if (chainStep) {
            emit parameterReadStarted();
            ChainRequest(kParamStart2, kParamCount);
        }
        break;
    case kParamStart2:
        into(Parametro, 71, kParamCount);
        into(oldPar, 71, kParamCount);
        if (chainStep)
            ChainRequest(kMinStart, store::kLimits);
        break;
    case kMinStart:
        into(minVal, 1, store::kLimits);
        if (chainStep)
            ChainRequest(kMaxStart, store::kLimits);
        break;
    case kMaxStart:
        into(maxVal, 1, store::kLimits);
        if (chainStep)
            ChainRequest(kCurveStart, kCurveCount);
        break;
    case kCurveStart:
        into(anCurve, 0, kCurveCount);
        if (chainStep) {
            EAUX_max = SAUX_max = Mot_max = 0;
            ChainRequest(kInputNames, 15);
        }
        break;
    case store::kCalendarStart:
        OnCalendarReply(values);
        break;
    case kEngineTypeStart:
        m_link.pacSize = kLiveCount;
        tipoMotor = values.value(0);
        if (Active())
            master().ReadHoldingRegisters(TControllerConnection::kLiveStart, kLiveCount);
        emit monitoringStarted(tipoMotor);
        break;
    case TControllerConnection::kLiveStart:
        m_link.lendo = true;
        into(Registro, 0, std::min<int>(count, int(Registro.size())));
        DecodeLive();
        emit liveDataRead();
        break;
    default:
        if ((start >= kInputNames && start < kInputNames + kInputNamesRouted) ||
            (start >= kOutputNames && start < kOutputNames + kOutputNamesRouted) ||
            (start >= kEngineNames && start < kEngineNames + kEngineNamesRouted))
            OnNameReply(start, values, chainStep);
        else if (!DispatchFeatureBlock(start, values)) {
            OnAnyCompletion(info);
            return; // a start nobody reads: ignored
        }
        break;
    }
    emit blockRead(start, values);
    if (restart)
        StartParameterChain();
    OnAnyCompletion(info);
}

bool TController::DispatchFeatureBlock(quint16 start, const TRegisterValues &values)
{
    const auto word32 = [&] { return (quint32(values.value(0)) << 16) | values.value(1); };
    if (start >= 18000 && start <= 18099) {
        std::copy_n(values.cbegin(), std::min<qsizetype>(values.size(), qsizetype(RaioX.size())),
                    RaioX.begin());
    } else if (start >= 7000 && start <= 7100) {
        if (start - 7000 < int(wfLog.size()))
            wfLog[size_t(start - 7000)] = word32();
    } else if (start == 7102) {
        headerWF = {values.value(0), values.value(1)};
    } else if (start >= 8000 && start <= 8200) {
        if (start - 8000 < int(eventLog.size()))
            eventLog[size_t(start - 8000)] = word32();
    } else if (start == 8202) {
        headerEvents = {values.value(0), values.value(1)};
    } else {
        // Display texts, SNMP and network settings: each chains to the next block.
        static const QHash<quint16, QPair<quint16, quint16>> next = {
            {3400, {3416, 16}}, {3416, {0, 0}},    {3240, {32109, 5}},
            {32109, {3270, 15}}, {3270, {3285, 15}}, {3285, {0, 0}}, {32100, {0, 0}},
        };
        const auto it = next.find(start);
        if (it == next.end())
            return false;
        if (it->first && Active())
            master().ReadHoldingRegisters(it->first, it->second);
    }
    featureBlocks.insert(start, values);
    return true;
}

void TController::OnIdentification(const TRegisterValues &values)
{
    // 1. The block itself.
    m_sinceIdentification.start();
    oldFW = true;
    std::fill(Hold.begin(), Hold.end(), 0);
    std::copy_n(values.cbegin(), std::min<qsizetype>(values.size(), hold::kCount), Hold.begin());
    FisEngineRunning = false;
    FRequestPWD = Hold[hold::kPassword] != 0;

    // 2. The display follows the suite's language.
    m_identPending.clear();
    SendLanguage();

    // 3. The link knows who it talks to.
    moduloAberto = 0;
    senhaOk = false;
    m_link.SetIdentified(ModuleIdentity(Hold.data()));

    // 4. Model, pages and identification line (requests 37000 for the dark variant).
    IdentifyModel();

    // 5, 6. Device identifier, then nominal parameters for the monitoring screen.
    if (Active()) {
        NoteIdentificationRequest(master().ReadHoldingRegisters(kDeviceIdStart, kDeviceIdCount));
        NoteIdentificationRequest(master().ReadHoldingRegisters(kNominalStart, kNominalCount));
    }

    // 7. A controller that knows the current loader.
    if (Hold[hold::kUpdateCode] != 0)
        oldFW = false;

    emit identified();
    if (m_identPending.isEmpty())
        emit identificationComplete();
}

void TController::RevealManufacturers()
{
    manufacturersRevealed = true;
    features.visible.insert(QStringLiteral("Fabricantes"), true);
    emit treeEnablesChanged();
}

void TController::IdentifyModel()
{
    identity = ::IdentifyModel(Hold.data(), identity, features);
    if (manufacturersRevealed)
        features.visible.insert(QStringLiteral("Fabricantes"), true);
    if (identity.blackModel && Active())
        master().ReadHoldingRegisters(kOptionsStart, kOptionsCount);
    if (device_id.isEmpty()) {
        device_id = FallbackDeviceId(Hold.data(), identity.hwVersion);
        emit deviceIdChanged(device_id);
    }
    idLine = IdentificationLine(identity.contrModel, Hold.data());
    emit identityChanged();
}
