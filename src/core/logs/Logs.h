#pragma once

#include "link/ModbusTypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TController;

// The controller's two circular logs: the fault and warning log and the event
// log. Each record is one 32-bit clock reading (seconds since 1970, shown
// without any time-zone conversion) whose seconds field is the message code.

enum TLogEntryType { letFail = 0, letWarn = 1 };

// Which log: the fault/warning log (registers 7000..7102) or the event log
// (8000..8202).
enum class TLogKind { FaultsWarnings, Events };

// One line of the log on screen.
class TLogEntry {
public:
    int Index = 0;              // 1 is the newest record
    QDateTime Timestamp;        // the record's clock reading, as the controller wrote it
    TLogEntryType EventType = letFail;
    QString Description;        // the message text, translated
};

// The entries of the log on screen, in reading order (newest first). The list
// owns its entries: removing one or destroying the list frees it.
class TLogEntryList {
public:
    void Add(std::unique_ptr<TLogEntry> entry) { m_items.push_back(std::move(entry)); }
    void Clear() { m_items.clear(); }
    void Delete(int i);
    int Count() const { return int(m_items.size()); }
    const TLogEntry &operator[](int i) const { return *m_items.at(size_t(i)); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    std::vector<std::unique_ptr<TLogEntry>> m_items;
};

namespace logs {
inline constexpr int kMessageCount = 124;
inline constexpr int kEventTextBase = 60;  // entry 60 + code: the event texts
inline constexpr int kLastFaultCode = 31;  // 0..31 faults, 32..59 warnings
inline constexpr quint16 kFaultRecords = 7000;
inline constexpr quint16 kFaultHeader = 7102;
inline constexpr quint16 kEventRecords = 8000;
inline constexpr quint16 kEventHeader = 8202;
inline constexpr quint16 kSnapshots = 18000;
inline constexpr quint16 kSnapshotCount = 20;
inline constexpr int kSnapshotPositions = 100; // 18000..18099
inline constexpr int kFaultStore = 100;        // records one pass keeps
inline constexpr int kEventStore = 200;
inline constexpr int kFaultLastSlot = 100;     // slots the controller answers at
inline constexpr int kEventLastSlot = 200;
} // namespace logs

// The Portuguese message texts: 0..59 fault/warning codes, 60 + c event code c
// (c = 0..63). Shown through Traduzir.
extern const std::array<const char *, logs::kMessageCount> LogMessageTable;

// The record's clock reading as a date-time (no time-zone conversion) and its
// message code (the seconds field, 0..59).
QDateTime LogRecordTime(quint32 value);
int LogRecordCode(quint32 value);
TLogEntryType LogEntryTypeFor(int code);
// The translated text of a code of that log; a code outside the table gives
// the log's "not registered" text.
QString LogMessageText(TLogKind kind, int code);
// "dd/mm/yyyy hh:nn": the seconds, which are the code, are not shown.
QString FormatLogTime(const QDateTime &time);
// The list line: index in at least three digits, two blanks, the time, six
// blanks, the text.
QString LogLineText(const TLogEntry &entry);

// Header of either log: write pointer (the slot written next), number of
// records, and the size the controller reports.
struct TLogHeader {
    int pointer = 0;
    int count = 0;
    int size = 0;
};
TLogHeader DecodeLogHeader(quint16 word0, quint16 word1);
// The slot before `cursor` in a circular log of `count` records.
int PreviousLogSlot(int cursor, int count);

// The fault snapshot as the panel shows it.
struct TSnapshotGauge {
    QString text;
    int bar = 0;
    int max = 0;
};
struct TFaultSnapshot {
    TSnapshotGauge speed, temperature, pressure, fuel;
    std::array<QString, 3> lineLine;    // U-V, V-W, W-U
    std::array<QString, 3> lineNeutral; // U-N, V-N, W-N
    std::array<QString, 3> current;     // U, V, W
    QString frequency;
    // TesselD: only the compact block (U-V, frequency, U current) is filled.
    bool compact = false;
    // CorvelF has no electrical block, TesselC no engine block; a hidden
    // block has an empty heading.
    bool electricalShown = true;
    bool engineShown = true;
    QString electricalHeading;
    QString engineHeading;
};
TFaultSnapshot DecodeFaultSnapshot(const std::array<quint16, 20> &words, const QString &contrModel);

// Reads either log one record at a time, newest first, and the fault
// snapshots. One request of a pass is out at a time; each reply sends the
// next. A new pass abandons the one before it: its late replies are ignored.
class TLogReader : public QObject {
    Q_OBJECT
public:
    explicit TLogReader(TController &controller, QObject *parent = nullptr);

    // wfClick / eventosClick: clears the list and reads the header.
    void StartPass(TLogKind kind);
    // LogItemClick on the line at `position` (0-based) of the fault/warning
    // list: only a fault asks for its snapshot. Returns the request id, 0 when
    // nothing was sent.
    quint32 RequestSnapshot(int position);

    bool running() const { return m_passId != 0; }
    // The pass of this log ran to its end (the export may write it).
    bool complete(TLogKind kind) const { return m_complete && kind == m_kind; }
    TLogKind kind() const { return m_kind; }

    // Form-side state of the logs.
    std::array<quint16, 2> dataWF{};
    int _hist_pointer = 0, _hfMax = 0, LOGSIZE = 0, histCounter = 0;
    int _event_pointer = 0, _evMax = 0, EVSIZE = 0, eventCounter = 0;
    // Records in reading order (newest first) of the last pass of each log.
    std::array<quint32, logs::kFaultStore> wfLog{};
    std::array<quint32, logs::kEventStore> eventLog{};
    // True while the fault/warning log is the one on screen.
    bool warnFails = true;
    TLogEntryList LogEntries;
    TFaultSnapshot snapshot;

signals:
    void passStarted(TLogKind kind);
    // LogEntries[position] was added.
    void entryAdded(TLogKind kind, int position);
    void passComplete(TLogKind kind);
    // A reply was refused or did not come, the header was beyond what the
    // controller answers, or the link is closed: the lines read stay.
    void passStopped(TLogKind kind);
    void snapshotRead();

private:
    void onReply(const TTransactionInfo &info, quint16 start, quint16 count, const TRegisterValues &values);
    void onHeader(const TRegisterValues &values);
    void onRecord(const TRegisterValues &values);
    void requestNext();
    void request(quint16 start);
    void stop();

    TController &m_controller;
    TLogKind m_kind = TLogKind::FaultsWarnings;
    quint32 m_passId = 0;
    bool m_complete = false;
};
