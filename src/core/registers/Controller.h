#pragma once

#include "Identification.h"
#include "InputSelection.h"
#include "ParameterStore.h"
#include "link/ModbusTypes.h"
#include "monitor/LiveData.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

class TControllerConnection;
class ModbusMaster;
class TLogReader;

// How a parameter read went on.
enum class TReadOutcome {
    Started,          // the read chain runs
    Reloaded,         // nothing changed since the last read: only the loaded step ran
    PasswordRequired, // the controller asks for its password first
    NoLink,           // nothing to read from
};

enum class TFileOutcome { Opened, PasswordRequired, Failed };

// Where the parameter store's contents came from. The store never mixes
// them: a file replaces everything and drops a read in progress, and only a
// read that filled the store makes it the controller's.
enum class TStoreSource { None, Controller, File };

struct TParameterFileData;

// Everything the suite knows about the connected controller and the data in
// the parameter store: the register copies, the identification, the reply
// dispatcher that routes every read reply by its start register, the read
// chains, change detection and the ordered send of the changed blocks.
class TController : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kCommandRegister = 19108;
    static constexpr quint16 kLanguageCommand = 2200;
    static constexpr quint16 kDeviceIdStart = 3301;
    static constexpr quint16 kDeviceIdCount = 10;
    static constexpr quint16 kNominalStart = 5080;
    static constexpr quint16 kNominalCount = 10;
    static constexpr quint16 kOptionsStart = 37000;
    static constexpr quint16 kOptionsCount = 20;
    static constexpr quint16 kParamStart1 = 5001;
    static constexpr quint16 kParamStart2 = 5071;
    static constexpr quint16 kParamCount = 70;
    static constexpr quint16 kMinStart = 1201;
    static constexpr quint16 kMaxStart = 2201;
    static constexpr quint16 kCurveStart = 4000;
    static constexpr quint16 kCurveCount = 75;
    static constexpr quint16 kInputNames = 3001;
    static constexpr quint16 kOutputNames = 3101;
    static constexpr quint16 kEngineNames = 3201;
    static constexpr quint16 kEngineTypeStart = 5029;
    static constexpr quint16 kLiveCount = 77;
    static constexpr int kReadDelayMs = 200;
    static constexpr int kChangeTickMs = 1000;
    // Names the dispatcher routes per list (3001..3020, 3101..3120, 3201..3239).
    static constexpr int kInputNamesRouted = 20;
    static constexpr int kOutputNamesRouted = 20;
    static constexpr int kEngineNamesRouted = 39;

    explicit TController(TControllerConnection &link, QObject *parent = nullptr);

    TControllerConnection &link() const { return m_link; }
    ModbusMaster &master() const;
    bool Active() const;

    // Register copies (element k of Parametro is register 5000 + k).
    std::array<quint16, hold::kSize> Hold{};
    std::array<quint16, 251> Parametro{};
    std::array<quint16, 251> oldPar{};
    std::array<quint16, 251> minVal{};
    std::array<quint16, 251> maxVal{};
    std::array<quint16, 251> Registro{};
    std::array<quint16, 75> anCurve{};
    std::array<quint16, 17> feriado{};
    std::array<quint16, 17> oldFer{};
    std::array<quint16, 20> RaioX{};
    std::array<quint16, 20> vr8{};
    std::array<quint16, 2> headerWF{};
    std::array<quint32, 100> wfLog{};
    std::array<quint16, 2> headerEvents{};
    std::array<quint32, 200> eventLog{};
    // The fault/warning and event log passes, the list on screen and the fault snapshot.
    TLogReader *logs = nullptr;
    THolidayMonths months;
    // Blocks decoded by the feature pages, as last read, by start register.
    QHash<quint16, TRegisterValues> featureBlocks;

    // Name lists: aux-input functions, aux-output functions, engine types.
    std::array<QString, 31> StringEA;
    std::array<QString, 31> StringSA;
    std::array<QString, 51> StringMot;
    int EAUX_max = 0;
    int SAUX_max = 0;
    int Mot_max = 0;
    quint16 tipoMotor = 0;
    // One function per auxiliary input, over the names of the last load.
    TInputSelection selecao;

    // Parameter store state.
    TPendingBlocks pendingBlocks;
    bool changed = false;
    bool editEnabled = true;
    bool loaded = false;
    bool entrandoSenha = false;
    int _start = 0;
    int _end = 0;
    // The window shows the parameter screen (the send button follows it).
    bool parameterPageShown = false;
    bool sendEnabled = false;
    QTimer Timer1;

    // Identification.
    TIdentity identity;
    TFeatureSet features;
    QString device_id;
    QString idLine;
    bool oldFW = true;
    bool FRequestPWD = false;
    bool senhaOk = false;
    bool FisEngineRunning = false;
    quint32 moduloAberto = 0;
    bool fromModule = false;

    // Monitoring: the last live block decoded, the alarm ticker, and the
    // element shown as consumption (32 instantaneous, 34 average).
    TLiveData live;
    TAlarmTicker alarmTicker;
    int selCons = liveblock::kSelInstant;
    bool medioInst = false;
    // Decodes Registro as it is now into `live` (the models' layouts and the
    // nominal power of the store at this moment).
    void DecodeLive();

    QString contrModel() const { return identity.contrModel; }
    bool blackModel() const { return identity.blackModel; }

    // The hidden service entry, once revealed, stays until the program ends:
    // no identification or change tick hides it again.
    bool manufacturersRevealed = false;
    void RevealManufacturers();

    // Model, pages, pictures and identification line from the current Hold
    // (after an identification read, a parameter file, a language change).
    void IdentifyModel();

    // The language command the controller's display follows.
    void SendLanguage();
    // A language chosen by the user: used from now on, saved in config.ini
    // and told to the controller when one is linked.
    void SelectLanguage(int language);

    // The only writers of the store on the pages. An index outside the store
    // (0 or above 250) changes nothing; values are held to 0..65535.
    void SetParametro(int k, int value);
    void SetParametroBit(int k, int bit, bool on);

    // Command registers. Each write goes out only while the link is active
    // and returns the request id (0 when nothing was sent); errors of these
    // writes are not acted on, the watchdog notices a silent controller.
    static constexpr quint16 kOptionRegister = 20000;
    static constexpr quint16 kMaintenanceDone = 1104;
    static constexpr quint16 kRestartCommand = 55449;
    quint32 WriteCommand(quint16 reg, quint16 value);
    // Front-panel keys of the monitoring screen: 1 Auto, 2 Manual, 3 Inibido,
    // 4 Reset, 5 engine start, 6 engine stop, 7/8 generator breaker on/off,
    // 9/10 mains breaker on/off. Other numbers send nothing.
    quint32 SendPanelKey(int key);
    quint32 ConfirmMaintenanceDone();
    quint32 RestartController();
    // The code of an immediate option when cleared (plus 1 when ticked), or
    // -1 for a bit that is no such option.
    static int ImmediateOptionCode(int bit);
    // An immediate option: vr8[bit] follows the box at once and, while
    // linked, the controller is told straight away (not with the parameters).
    // False for a bit that is no immediate option or while the pages are
    // view-only; nothing changes then.
    bool SetImmediateOption(int bit, bool ticked);

    // Read all parameters: edit mode (the header button), view mode
    // ("Entrar sem senha"), or the short form of the side menu.
    TReadOutcome ReadAll();
    TReadOutcome ReadAllViewMode();
    // The edit-mode read right after the link identified the controller:
    // the identification just received is used instead of asked again, and
    // the pause before the parameters runs from its reply.
    TReadOutcome ReadAllFromIdentification();
    void ReadAllSideMenu();
    // Re-runs the end of a complete read: calendar, selection map, flags.
    void LoadedStep();
    // A fresh copy of the input-function names; every input back to function 0.
    void InicializarSelecao();

    // Change detection, once a second.
    void Timer1Timer();
    // Entries enabled only while the store belongs to the connected controller.
    void ApplyTreeEnables();

    // Writes the changed blocks in order; false (and sendIncompatible) when
    // the store belongs to another model or variant.
    bool SendAll();
    // Whether Send may write now; when not, says why (sendRefused or
    // sendIncompatible) as SendAll would.
    bool SendAllowed();
    bool sending() const { return m_sendId != 0; }

    // The password of a protected controller, typed by the user.
    bool UnlockWithPassword(const QString &digits);

    // Monitoring start: engine type, then the live block every tick.
    void StartMonitoring();

    // Parameter files. fileName names the store's source (empty: not from a file on disk).
    TFileOutcome OpenParameterFile(const QString &path, QString *error = nullptr);
    void ApplyParameterFile(const TParameterFileData &data, const QString &fileName = {});
    // The store as a parameter file holds it.
    TParameterFileData ParameterSet() const;
    bool SaveParameterFile(const QString &chosenName, QString *writtenPath = nullptr,
                           QString *error = nullptr) const;

    // Where the store came from, and the file when it is one.
    TStoreSource storeSource = TStoreSource::None;
    QString storeFile;
    // What Send would write, for the header: the file's name with its model
    // and variant, or the controller's identification line.
    QString StoreDescription() const;
    // A parameter read is under way (identification, pause or chain).
    bool reading() const;
    // Drops a read under way; replies still on their way change nothing.
    void CancelRead();
    // Edits that are neither sent to the controller nor saved to a file.
    bool HasUnsavedChanges() const;

    // A store of the controller kept over a link loss, with its edits. When
    // the same controller (device identifier, model and variant) answers
    // again, the store and its edits come back; another controller leaves it
    // to be saved to a file or dropped.
    bool HasKeptStore() const { return m_kept.valid; }
    bool HasKeptEdits() const;
    bool SaveKeptStore(const QString &chosenName, QString *writtenPath = nullptr, QString *error = nullptr);
    void DropKeptStore();

    // A write whose outcome the user is told: writeOutcome follows its reply
    // (or at once when id is 0, nothing was sent). `what` is the Portuguese
    // name of the write. Returns id.
    quint32 TrackWrite(quint32 id, const QString &what);

    // A read that bypasses the dispatcher: the values go to the callback only
    // (ok false when the reply was not normal). Returns 0 when not sent.
    quint32 ReadBlockRaw(quint16 start, quint16 count,
                         std::function<void(bool ok, const TRegisterValues &values)> done);

signals:
    // The identification reply was handled (the controller is identified).
    void identified();
    // The requests the identification reply started have all completed,
    // answered or not: the device identifier is final.
    void identificationComplete();
    void identityChanged();
    void deviceIdChanged(const QString &deviceId);
    // Every normal read reply, after the dispatcher stored it.
    void blockRead(quint16 start, const TRegisterValues &values);

    // The parameter read: the first block arrived (the progress bar runs),
    // the chain stopped on a failed reply, or the store is complete.
    void parameterReadStarted();
    void parameterChainStopped(quint16 start, const QString &reason);
    void parametersLoaded();
    // A read that stopped half-way: the store is again what it was before it.
    void storeRestoredAfterRead();
    // 1: the parameter read, 7: opening a parameter file.
    void passwordRequired(int origin);
    void calendarRead();
    void changesDetected(bool changed, bool sendEnabled);
    void treeEnablesChanged();
    // The send chain.
    void sendIncompatible();
    // Nothing was sent: the values were read without the password.
    void sendRefused(const QString &reason);
    void blockWritten(int block, quint16 start, int count);
    void sendFailed(quint16 start, const QString &reason);
    void sendFinished();
    void monitoringStarted(quint16 engineType);
    void liveDataRead();
    // A tracked write came back (ok: a normal reply) or could not go out.
    void writeOutcome(const QString &what, bool ok, const QString &reason);
    // A parameter file replaced the store.
    void parameterFileOpened();
    // The store's source or its description changed.
    void storeSourceChanged();
    // After a link loss: the same controller is back and its store with the
    // edits with it, or another controller answered while edits were kept.
    void keptStoreRestored();
    void keptStoreForeign();

private:
    void ModbusClient1HoldingRegistersRead(const TTransactionInfo &info, quint16 start,
                                           quint16 count, const TRegisterValues &values);
    void ModbusClient1MultipleRegistersWrite(const TTransactionInfo &info, quint16 start,
                                             quint16 count, const TRegisterValues &values);
    void OnIdentification(const TRegisterValues &values);
    void NoteIdentificationRequest(quint32 id);
    void OnAnyCompletion(const TTransactionInfo &info);
    void OnLinkReset();
    void OnLinkLost();
    void OnIdentificationComplete();
    void MarkStoreClean() const;
    void SetStoreSource(TStoreSource source, const QString &file = {});
    // A read fills the store block by block: the store it replaces is kept
    // until the read completes, and comes back whole when it stops half-way.
    void KeepStoreForRead();
    void RestoreStoreBeforeRead();

    // Read chain.
    void StartParameterChain();
    void ChainRequest(quint16 start, quint16 count);
    void StopChain(quint16 start, const QString &reason);
    void OnNameReply(quint16 start, const TRegisterValues &values, bool chainStep);
    void OnCalendarReply(const TRegisterValues &values);
    bool DispatchFeatureBlock(quint16 start, const TRegisterValues &values);

    // Send chain.
    void StartBlockAfter(int block);
    void StartBlock(const TSendBlock &block);

    TControllerConnection &m_link;
    QList<quint32> m_identPending;
    // The parameter chain's one outstanding request (0: none), and a new read
    // asked for while it was out: it starts when that reply is in.
    quint32 m_chainId = 0;
    quint16 m_chainStart = 0;
    bool m_chainRestart = false;
    TReadOutcome ReadAllEditMode(bool reuseIdentification);
    // The identification read of a parameter read: the pause before the
    // parameters starts when its reply is in.
    quint32 m_identReadId = 0;
    QTimer m_readDelay;
    QElapsedTimer m_sinceIdentification; // since the last identification reply
    quint32 m_sendId = 0;
    TRegisterValues m_sent;
    QHash<quint32, std::function<void(bool, const TRegisterValues &)>> m_rawReads;
    // Tracked writes waiting for their reply: request id to name.
    QHash<quint32, QString> m_tracked;
    // Replies of a dropped read, ignored when they come.
    QSet<quint32> m_cancelled;
    // The store as last filled, opened or saved: edits are what differs.
    mutable TParamArray m_cleanPar{};
    mutable TCalendar m_cleanFer{};
    // The file's identification line, kept while the controller's replaces Hold.
    QString m_storeLine;
    struct TKeptStore {
        bool valid = false;
        quint32 modulo = 0;
        QString deviceId;
        std::array<quint16, hold::kSize> Hold{};
        TParamArray Parametro{};
        TCalendar feriado{};
        quint32 demoSession = 0; // the link's demo number when the store was kept
    } m_kept;
    struct TStoreBeforeRead {
        bool valid = false;
        std::array<quint16, hold::kSize> Hold{};
        std::array<quint16, 251> Parametro{};
        std::array<quint16, 251> oldPar{};
        std::array<quint16, 251> minVal{};
        std::array<quint16, 251> maxVal{};
        std::array<quint16, 75> anCurve{};
        std::array<QString, 31> StringEA;
        std::array<QString, 31> StringSA;
        std::array<QString, 51> StringMot;
        int EAUX_max = 0, SAUX_max = 0, Mot_max = 0;
        quint32 moduloAberto = 0;
        bool fromModule = false, loaded = false, editEnabled = true;
        TStoreSource source = TStoreSource::None;
        QString file, storeLine;
        TParamArray cleanPar{};
        TCalendar cleanFer{};
    } m_beforeRead;
    // The link's demo number when the controller shown was identified.
    quint32 m_identifiedSession = 0;
};
