// The fault/warning and event logs: message texts, the record's time stamp and
// code, the walk newest first through the circular buffer, the pass's stops,
// and the fault snapshot.
#include "ControllerFixture.h"

#include "i18n/Translation.h"
#include "logs/Logs.h"
#include "monitor/LiveData.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <map>

namespace {

// The record value is the UTC time in seconds as 32 bits. Its seconds field is the record's code,
// as ARecordIsItsTimeAndItsCode shows.
quint32 Clock(int y, int mo, int d, int h, int mi, int s)
{
    return quint32(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch());
}

// Returns the untranslated table text of an entry.
QString Pt(int entry)
{
    return QString::fromUtf8(LogMessageTable[size_t(entry)]);
}

class Logs : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        SetCurrentLanguage(lgPortuguese);
        identify();
        // The fixture calls identify() before the test takes the controller's log reader.
        reader = controller->logs;
    }

    // The fake controller's log: header words and the record of each slot.
    struct TFakeLog {
        quint16 header0 = 0, header1 = 0;
        std::map<int, quint32> records;
    };
    // The first header word holds the pointer in its high byte and the count in its low byte, so
    // pointer 2 with count 5 gives 0x0205. The low byte of the second word is the size. Each of
    // the 256 slots holds 2024-01-01 00:00 plus s minutes, so every code is 0 and every slot's
    // time is distinct.
    static TFakeLog MakeLog(int pointer, int count, int size = 100)
    {
        TFakeLog log;
        log.header0 = quint16((pointer << 8) | count);
        log.header1 = quint16(0x2A00 | size); // the high byte means nothing
        for (int s = 0; s < 256; ++s)
            log.records[s] = Clock(2024, 1, 1, 0, 0, 0) + quint32(s) * 60; // slot s: code 0
        return log;
    }

    // Answers every log request until none is left, rejecting the n-th record
    // read (counted from 1) when asked to.
    void answer(const TFakeLog &log, int rejectRecord = 0)
    {
        int recordReads = 0;
        // The guard ends a reader that never stops requesting, and the FAIL below reports it
        // instead of looping forever.
        for (int guard = 0; guard < 1000; ++guard) {
            const auto p = fake->pending();
            if (p.isEmpty())
                return;
            const FakeModbusMaster::Request r = *p.first();
            // Both header addresses get the same header words, and any request at or past the
            // snapshot area gets zeros.
            if (r.start == logs::kFaultHeader || r.start == logs::kEventHeader) {
                fake->completeNext(srNormalReply, {log.header0, log.header1});
            } else if (r.start >= logs::kSnapshots) {
                fake->completeNext(srNormalReply, TRegisterValues(r.count, 0));
            } else {
                ++recordReads;
                if (recordReads == rejectRecord) {
                    fake->completeNext(srExceptionReply);
                    continue;
                }
                // The slot is the request address minus the base of its own log's records. For
                // example, 7004 is slot 4 of the fault log.
                const int slot = r.start - (r.start >= logs::kEventRecords ? logs::kEventRecords : logs::kFaultRecords);
                const quint32 v = log.records.at(slot);
                // The 32-bit record is sent as two words, high word first.
                fake->completeNext(srNormalReply, {quint16(v >> 16), quint16(v & 0xFFFF)});
            }
        }
        FAIL() << "requests never stop";
    }

    QStringList entryTexts() const
    {
        QStringList out;
        for (const auto &e : reader->LogEntries)
            out << LogLineText(*e);
        return out;
    }

    TLogReader *reader = nullptr;
};

} // namespace

TEST(LogMessages, TheTableHoldsEveryCodeInItsPlace)
{
    // The table holds 124 entries. Faults take entries 0 to 31 and warnings 32 to 59, each group
    // ending in its own 'unregistered' text. Event code c sits at entry 60 + c, and codes 51 and
    // up are unknown events.
    ASSERT_EQ(LogMessageTable.size(), 124u);
    const struct {
        int entry;
        const char *text;
    } cases[] = {
        {0, "CGR não Fecha"},
        {8, "Sobrecarga"},
        {19, "Falha na Conexão CAN"},
        {20, "Falha não cadastrada (Atualizar)"},
        {31, "Falha não cadastrada (Atualizar)"},
        {32, "CGR não Abre"},
        {38, "Motor Frio. Aquecendo..."},
        {49, "Erro no Sensor Combustível"},
        {50, "Aviso não cadastrado (Atualizar)"},
        {59, "Aviso não cadastrado (Atualizar)"},
        {60, "Erro no registro"},
        {60 + 16, "CGR desligada(Remoto)"},
        {60 + 33, "Reservado"},
        {60 + 44, "Rede em carga (Remoto)"},
        {60 + 50, "IP Alterado"},
        {60 + 51, "Evento desconhecido (Atualizar)"},
        {123, "Evento desconhecido (Atualizar)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Pt(c.entry), QString::fromUtf8(c.text)) << c.entry;
    // Every text is shown translated: no entry lacks a row.
    for (int i = 0; i < 124; ++i)
        EXPECT_GE(FindTranslationRow(Pt(i)), 0) << i << " " << LogMessageTable[size_t(i)];
}

// The seconds are the code. Codes 0 to 31 give letFail and codes 32 to 59 give letWarn, as the
// cases show. The type follows the code alone, so event code 33 is a letWarn entry. The text
// depends on the log kind.
TEST(LogMessages, ARecordIsItsTimeAndItsCode)
{
    SetCurrentLanguage(lgPortuguese);
    const struct {
        int second;
        TLogKind kind;
        TLogEntryType type;
        const char *text;
    } cases[] = {
        {8, TLogKind::FaultsWarnings, letFail, "Sobrecarga"},
        {17, TLogKind::FaultsWarnings, letFail, "Alta Temperatura"},
        {31, TLogKind::FaultsWarnings, letFail, "Falha não cadastrada (Atualizar)"},
        {33, TLogKind::FaultsWarnings, letWarn, "Manutenção Periódica Vencida"},
        {59, TLogKind::FaultsWarnings, letWarn, "Aviso não cadastrado (Atualizar)"},
        {33, TLogKind::Events, letWarn, "Reservado"},
        {0, TLogKind::Events, letFail, "Erro no registro"},
        {55, TLogKind::Events, letWarn, "Evento desconhecido (Atualizar)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        const quint32 v = Clock(2024, 3, 5, 14, 27, c.second);
        EXPECT_EQ(LogRecordCode(v), c.second);
        EXPECT_EQ(LogEntryTypeFor(c.second), c.type);
        EXPECT_EQ(LogMessageText(c.kind, c.second), QString::fromUtf8(c.text));
        // The index is padded to three digits (001) and followed by two spaces. The time is
        // followed by six spaces and then the text.
        TLogEntry e{1, LogRecordTime(v), c.type, LogMessageText(c.kind, c.second)};
        // The seconds are the code: the line shows hours and minutes only.
        EXPECT_EQ(LogLineText(e), QStringLiteral("001  05/03/2024 14:27      ") + QString::fromUtf8(c.text));
    }
    // The clock is shown as the controller wrote it, whatever the local zone.
    EXPECT_EQ(FormatLogTime(LogRecordTime(0)), QStringLiteral("01/01/1970 00:00"));
    // The record is read as an unsigned 32-bit count of seconds, so 0xFFFFFFFF lands in 2106 and
    // does not wrap to before 1970.
    EXPECT_EQ(FormatLogTime(LogRecordTime(0xFFFFFFFFu)), QStringLiteral("07/02/2106 06:28"));
    // A three-digit index, 123, fills the field without padding.
    TLogEntry wide{123, LogRecordTime(0), letFail, QStringLiteral("x")};
    EXPECT_TRUE(LogLineText(wide).startsWith(QStringLiteral("123  01/01/1970")));
    // Texts follow the language in use.
    SetCurrentLanguage(lgEnglish);
    EXPECT_EQ(LogMessageText(TLogKind::FaultsWarnings, 8), Traduzir(QStringLiteral("Sobrecarga")));
    EXPECT_NE(LogMessageText(TLogKind::FaultsWarnings, 8), QStringLiteral("Sobrecarga"));
    SetCurrentLanguage(lgPortuguese);
}

TEST(LogMessages, HeaderAndWrap)
{
    // The pointer is 2 and the count is 5, taken from 0x0205. The size is 0x64 = 100, and the high
    // byte 0xFF of the second word is ignored.
    const TLogHeader h = DecodeLogHeader(0x0205, 0xFF64);
    EXPECT_EQ(h.pointer, 2);
    EXPECT_EQ(h.count, 5);
    EXPECT_EQ(h.size, 100);
    // Going back from slot 0 in a ring of 5 wraps to slot 4.
    EXPECT_EQ(PreviousLogSlot(2, 5), 1);
    EXPECT_EQ(PreviousLogSlot(0, 5), 4);
}

// Each pass first reads its header, at 7102 for faults or 8202 for events, then one record per
// slot at 7000 or 8000 plus the slot. The walk goes back from the slot before the pointer and
// wraps to count - 1. For pointer 2 and count 5, that reads slots 1, 0, 4, 3 and 2.
TEST_F(Logs, ReadsNewestFirstWrappingThroughTheBuffer)
{
    const struct {
        TLogKind kind;
        int pointer, count;
        QStringList requests;
    } cases[] = {
        {TLogKind::FaultsWarnings, 2, 5, {"3:7102:2", "3:7001:2", "3:7000:2", "3:7004:2", "3:7003:2", "3:7002:2"}},
        {TLogKind::FaultsWarnings, 0, 3, {"3:7102:2", "3:7002:2", "3:7001:2", "3:7000:2"}},
        {TLogKind::Events, 3, 3, {"3:8202:2", "3:8002:2", "3:8001:2", "3:8000:2"}},
        {TLogKind::Events, 1, 4, {"3:8202:2", "3:8000:2", "3:8003:2", "3:8002:2", "3:8001:2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.requests.join(u' ').toStdString());
        // The request log is cleared for each case, so the comparison sees only this pass.
        fake->clearLog();
        QSignalSpy complete(reader, &TLogReader::passComplete);
        QSignalSpy added(reader, &TLogReader::entryAdded);
        TFakeLog data = MakeLog(c.pointer, c.count);
        reader->StartPass(c.kind);
        EXPECT_EQ(reader->warnFails, c.kind == TLogKind::FaultsWarnings);
        answer(data);
        EXPECT_EQ(log(), c.requests);
        ASSERT_EQ(reader->LogEntries.Count(), c.count);
        EXPECT_EQ(added.count(), c.count);
        EXPECT_EQ(complete.count(), 1);
        EXPECT_TRUE(reader->complete(c.kind));
        // Index 1 is the newest (the slot before the pointer); the records are
        // kept in reading order.
        for (int i = 0; i < c.count; ++i) {
            // Request 0 is the header, so entry i comes from request i + 1. Its slot is the
            // address modulo 1000, so 7004 is slot 4.
            const int slot = c.requests[i + 1].section(u':', 1, 1).toInt() % 1000;
            EXPECT_EQ(reader->LogEntries[i].Index, i + 1);
            EXPECT_EQ(reader->LogEntries[i].Timestamp, LogRecordTime(data.records.at(slot)));
            // Alongside the entries, the raw record values are kept in reading order in the array
            // of their own log.
            const quint32 kept = c.kind == TLogKind::FaultsWarnings ? reader->wfLog[size_t(i)] : reader->eventLog[size_t(i)];
            EXPECT_EQ(kept, data.records.at(slot));
        }
    }
    // The sizes come from the second header word, 100 in every case here.
    EXPECT_EQ(reader->EVSIZE, 100);
    EXPECT_EQ(reader->LOGSIZE, 100);
}

TEST_F(Logs, EntriesCarryTypeTextAndTheListFollowsTheLogOnScreen)
{
    // Pointer 3 and count 3 read slots 2, 1 and 0, whose codes are 17 (a fault), 33 (a warning)
    // and 8 (a fault).
    TFakeLog data = MakeLog(3, 3);
    data.records[2] = Clock(2024, 3, 5, 14, 27, 17);
    data.records[1] = Clock(2024, 3, 5, 14, 27, 33);
    data.records[0] = Clock(2024, 3, 4, 9, 5, 8);
    reader->StartPass(TLogKind::FaultsWarnings);
    answer(data);
    EXPECT_EQ(entryTexts(), (QStringList{QStringLiteral("001  05/03/2024 14:27      Alta Temperatura"),
                                         QStringLiteral("002  05/03/2024 14:27      Manutenção Periódica Vencida"),
                                         QStringLiteral("003  04/03/2024 09:05      Sobrecarga")}));
    EXPECT_EQ(reader->LogEntries[0].EventType, letFail);
    EXPECT_EQ(reader->LogEntries[1].EventType, letWarn);

    // The event log replaces the list; the same seconds read as event texts.
    reader->StartPass(TLogKind::Events);
    EXPECT_EQ(reader->LogEntries.Count(), 0);
    EXPECT_FALSE(reader->complete(TLogKind::FaultsWarnings));
    answer(data);
    EXPECT_EQ(entryTexts(), (QStringList{QStringLiteral("001  05/03/2024 14:27      Hora / data alterado(Remoto)"),
                                         QStringLiteral("002  05/03/2024 14:27      Reservado"),
                                         QStringLiteral("003  04/03/2024 09:05      Solicitação de senha desativada")}));
    EXPECT_FALSE(reader->warnFails);
    EXPECT_TRUE(reader->complete(TLogKind::Events));
}

TEST_F(Logs, AnEmptyLogReadsNoRecord)
{
    QSignalSpy stopped(reader, &TLogReader::passStopped);
    QSignalSpy complete(reader, &TLogReader::passComplete);
    reader->StartPass(TLogKind::Events);
    // With a count of 0, only the header is read. The pass is reported as stopped rather than
    // complete, but the size of 200 is still taken from the header.
    answer(MakeLog(7, 0, 200));
    EXPECT_EQ(log(), QStringList{"3:8202:2"});
    EXPECT_EQ(reader->LogEntries.Count(), 0);
    EXPECT_EQ(complete.count(), 0);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(reader->complete(TLogKind::Events));
    EXPECT_EQ(reader->EVSIZE, 200);
}

TEST_F(Logs, AFailedReplyStopsThePassWhereItIs)
{
    // Rejecting record 1 leaves two requests (header and record) and no entries. Rejecting record
    // 3 leaves four requests and two entries.
    for (int reject : {1, 3}) {
        SCOPED_TRACE(reject);
        fake->clearLog();
        QSignalSpy stopped(reader, &TLogReader::passStopped);
        QSignalSpy complete(reader, &TLogReader::passComplete);
        reader->StartPass(TLogKind::FaultsWarnings);
        answer(MakeLog(5, 5), reject);
        // No retry: the records read before the failure stay, nothing follows it.
        EXPECT_EQ(log().size(), 1 + reject);
        EXPECT_EQ(reader->LogEntries.Count(), reject - 1);
        EXPECT_EQ(stopped.count(), 1);
        EXPECT_EQ(complete.count(), 0);
        EXPECT_FALSE(reader->complete(TLogKind::FaultsWarnings));
        EXPECT_FALSE(reader->running());
    }
    // A refused header stops it as well.
    fake->clearLog();
    reader->StartPass(TLogKind::Events);
    // A refused header sends no record request, so nothing is left pending.
    ASSERT_TRUE(fake->completeNext(srNone));
    EXPECT_EQ(log(), QStringList{"3:8202:2"});
    EXPECT_TRUE(fake->pending().isEmpty());
}

TEST_F(Logs, ANewPassIgnoresTheRepliesOfTheOneBefore)
{
    // The second pass starts while the fault header request is still pending, so the fault header
    // reply must be ignored.
    reader->StartPass(TLogKind::FaultsWarnings);
    reader->StartPass(TLogKind::Events);
    // The fault header arrives late: it must not start fault records into the event list.
    const TFakeLog data = MakeLog(2, 2);
    ASSERT_TRUE(fake->completeNext(srNormalReply, {data.header0, data.header1}));
    EXPECT_EQ(fake->pending().size(), 1); // the event header only
    answer(data);
    // Only the event header's pointer 2 and count 2 drive the reads, which take slots 1 and 0.
    EXPECT_EQ(log(), (QStringList{"3:7102:2", "3:8202:2", "3:8001:2", "3:8000:2"}));
    EXPECT_EQ(reader->LogEntries.Count(), 2);
    EXPECT_TRUE(reader->complete(TLogKind::Events));
}

TEST_F(Logs, AHeaderBeyondTheStoreIsReadOnlyAsFarAsItIsHeld)
{
    // 250 events behind pointer 200: the 200 newest fill the store and complete the pass.
    reader->StartPass(TLogKind::Events);
    answer(MakeLog(200, 250, 200));
    EXPECT_EQ(reader->LogEntries.Count(), 200);
    EXPECT_TRUE(reader->complete(TLogKind::Events));
    EXPECT_EQ(log().last(), QStringLiteral("3:8000:2"));

    // 120 faults behind pointer 3: records 2, 1, 0, then 119 which the controller
    // does not hold: the pass stops there.
    fake->clearLog();
    QSignalSpy stopped(reader, &TLogReader::passStopped);
    reader->StartPass(TLogKind::FaultsWarnings);
    // With pointer 3 and count 120, the walk wraps to slot 119. That slot is past the size of 100,
    // so it is never requested.
    answer(MakeLog(3, 120));
    EXPECT_EQ(log(), (QStringList{"3:7102:2", "3:7002:2", "3:7001:2", "3:7000:2"}));
    EXPECT_EQ(reader->LogEntries.Count(), 3);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(reader->complete(TLogKind::FaultsWarnings));
}

TEST_F(Logs, WithTheLinkClosedAPassSendsNothing)
{
    reader->StartPass(TLogKind::FaultsWarnings);
    answer(MakeLog(2, 2));
    ASSERT_EQ(reader->LogEntries.Count(), 2);
    // Once the link is shut down, a new pass sends no request. It still empties the list and
    // reports that it stopped.
    link->Shutdown();
    fake->clearLog();
    QSignalSpy stopped(reader, &TLogReader::passStopped);
    reader->StartPass(TLogKind::FaultsWarnings);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(reader->LogEntries.Count(), 0);
    EXPECT_EQ(stopped.count(), 1);
    // With no request sent, the snapshot call returns 0.
    EXPECT_EQ(reader->RequestSnapshot(0), 0u);
}

TEST_F(Logs, OnlyAFaultLineAsksForItsSnapshot)
{
    TFakeLog data = MakeLog(4, 4);
    data.records[3] = Clock(2024, 3, 5, 14, 27, 1);  // fault
    data.records[2] = Clock(2024, 3, 5, 14, 27, 33); // warning
    data.records[1] = Clock(2024, 3, 5, 14, 27, 17); // fault
    data.records[0] = Clock(2024, 3, 5, 14, 27, 40); // warning
    reader->StartPass(TLogKind::FaultsWarnings);
    answer(data);
    fake->clearLog();
    // The argument is a line position counted from 0. Warning lines, positions past the last line
    // and negative positions all send nothing and return 0.
    EXPECT_EQ(reader->RequestSnapshot(1), 0u);
    EXPECT_EQ(reader->RequestSnapshot(3), 0u);
    EXPECT_EQ(reader->RequestSnapshot(4), 0u); // no such line
    EXPECT_EQ(reader->RequestSnapshot(-1), 0u);
    EXPECT_TRUE(log().isEmpty());

    QSignalSpy shown(reader, &TLogReader::snapshotRead);
    EXPECT_NE(reader->RequestSnapshot(2), 0u);
    EXPECT_EQ(log(), QStringList{"3:18002:20"});
    TRegisterValues words(20, 0);
    // The words are engine speed, temperature, oil pressure and fuel, then the electrical words
    // from word 4 on, with the frequency in word 13.
    words[0] = 1800;
    words[1] = 125;
    words[2] = 1205;
    words[3] = 64;
    words[4] = 2205;
    words[13] = 600;
    ASSERT_TRUE(fake->completeNext(srNormalReply, words));
    ASSERT_EQ(shown.count(), 1);
    // The raw words are also copied unchanged into the controller's array.
    EXPECT_EQ(controller->RaioX[4], 2205);
    // A temperature of 125 is above the 120 that the next test still shows, so it is shown as ***.
    EXPECT_EQ(reader->snapshot.temperature.text, QStringLiteral("***"));
    EXPECT_EQ(reader->snapshot.pressure.text, QStringLiteral("12,05"));
    EXPECT_EQ(reader->snapshot.lineLine[0], QStringLiteral("220,5"));
    // 600 is shown with one decimal, as 60,0.
    EXPECT_EQ(reader->snapshot.frequency, QStringLiteral("60,0"));
}

TEST(FaultSnapshot, GaugesTextsAndBlocksByModel)
{
    SetCurrentLanguage(lgPortuguese);
    // Oil pressure is shown with two decimals (410 becomes 4,10), and its bar is the value divided
    // by 10 (410 gives 41, 1209 gives 120). Speed is shown as it is, but its bar stops at 2000.
    // Temperatures and fuel levels above 120, and oil at 1215, are shown as ***. The bars of those
    // readings are 121.
    const struct {
        quint16 rpm, temp, oil, fuel;
        QString rpmText, tempText, oilText, fuelText;
        int rpmBar, tempBar, oilBar, fuelBar;
    } cases[] = {
        {1800, 85, 410, 60, "1800", "85", "4,10", "60", 1800, 85, 41, 60},
        {0, 125, 1215, 121, "0", "***", "***", "***", 0, 121, 121, 121},
        {2500, 120, 1209, 120, "2500", "120", "12,09", "120", 2000, 120, 120, 120},
        {10, 0, 705, 0, "10", "0", "7,05", "0", 10, 0, 70, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rpm);
        std::array<quint16, 20> w{};
        w[0] = c.rpm;
        w[1] = c.temp;
        w[2] = c.oil;
        w[3] = c.fuel;
        const TFaultSnapshot s = DecodeFaultSnapshot(w, QStringLiteral("TesselA"));
        EXPECT_EQ(s.speed.text, c.rpmText);
        EXPECT_EQ(s.temperature.text, c.tempText);
        EXPECT_EQ(s.pressure.text, c.oilText);
        EXPECT_EQ(s.fuel.text, c.fuelText);
        EXPECT_EQ(s.speed.bar, c.rpmBar);
        EXPECT_EQ(s.temperature.bar, c.tempBar);
        EXPECT_EQ(s.pressure.bar, c.oilBar);
        EXPECT_EQ(s.fuel.bar, c.fuelBar);
    }

    // Words 4 to 13 hold 2204 to 2213, so each field below can be traced back to its word.
    std::array<quint16, 20> w{};
    for (int i = 4; i <= 13; ++i)
        w[size_t(i)] = quint16(2200 + i);
    const TFaultSnapshot a = DecodeFaultSnapshot(w, QStringLiteral("TesselA"));
    // Words 4 to 6 are line to line, 7 to 9 line to neutral and 10 to 12 current. Word 13 is the
    // frequency. Each is shown with one decimal.
    EXPECT_EQ(a.lineLine, (std::array<QString, 3>{"220,4", "220,5", "220,6"}));
    EXPECT_EQ(a.lineNeutral, (std::array<QString, 3>{"220,7", "220,8", "220,9"}));
    EXPECT_EQ(a.current, (std::array<QString, 3>{"221,0", "221,1", "221,2"}));
    EXPECT_EQ(a.frequency, QStringLiteral("221,3"));

    const struct {
        const char *model;
        bool compact, electrical, engine;
    } models[] = {
        {"TesselA", false, true, true},
        {"TesselD", true, true, true},
        {"CorvelF", false, false, true},
        {"TesselC", false, true, false},
    };
    for (const auto &m : models) {
        SCOPED_TRACE(m.model);
        // Each model name sets whether the snapshot is compact and which blocks are shown. A
        // hidden block also gets an empty heading.
        const TFaultSnapshot s = DecodeFaultSnapshot(w, QLatin1String(m.model));
        EXPECT_EQ(s.compact, m.compact);
        EXPECT_EQ(s.electricalShown, m.electrical);
        EXPECT_EQ(s.engineShown, m.engine);
        EXPECT_EQ(s.electricalHeading, m.electrical ? QStringLiteral("Gerador") : QString());
        EXPECT_EQ(s.engineHeading, m.engine ? QStringLiteral("Motor") : QString());
    }
}
