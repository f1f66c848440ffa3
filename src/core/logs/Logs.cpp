/*
 * Decodes the controller's fault/warning and event log records into list lines, and reads either
 * log over Modbus one two-register request at a time. StartPass clears LogEntries and asks for the
 * log's header. onReply accepts only the reply whose transaction id equals m_passId, and passes a
 * header to onHeader and anything else to onRecord. onHeader stores the write pointer and count.
 * requestNext then walks the circular slots backwards, so records arrive newest first, and each
 * onRecord appends one entry and asks for the next. Fault snapshots are requested apart from the
 * passes and decoded when a block in the snapshot range is reported.
 */
#include "Logs.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "monitor/LiveData.h"
#include "registers/Controller.h"

#include <QTimeZone>

#include <algorithm>

// Entry n is fault/warning code n for n below 60, and entry 60 + c is event code c.
// EventCaptionKey reads the same event entries and compares them by content with the unknown-event
// text, so that text must stay identical in both places.
const std::array<const char *, logs::kMessageCount> LogMessageTable = {
    TextoFixo("CGR não Fecha"), // 0
    TextoFixo("Parada de Emergência"), // 1
    TextoFixo("CRD não Abre"), // 2
    TextoFixo("Erro no Sensor de Pressão"), // 3
    TextoFixo("Erro na Sequência de Fases GMG"), // 4
    TextoFixo("Sem Sensor de Partida"), // 5
    TextoFixo("Alta Tensão Gerador"), // 6
    TextoFixo("Baixa Tensão Gerador"), // 7
    TextoFixo("Sobrecarga"), // 8
    TextoFixo("Sub Frequência"), // 9
    TextoFixo("Falha na Partida"), // 10
    TextoFixo("Nível Combustível Crítico"), // 11
    TextoFixo("Baixa Pressão do Óleo"), // 12
    TextoFixo("Erro no Sensor Temperatura"), // 13
    TextoFixo("Falha na Refrigeração"), // 14
    TextoFixo("Sobre-Velocidade"), // 15
    TextoFixo("Falha no Pick-up"), // 16
    TextoFixo("Alta Temperatura"), // 17
    TextoFixo("Baixo Nível de Água"), // 18
    TextoFixo("Falha na Conexão CAN"), // 19
    TextoFixo("Falha não cadastrada (Atualizar)"), // 20
    TextoFixo("Falha não cadastrada (Atualizar)"), // 21
    TextoFixo("Falha não cadastrada (Atualizar)"), // 22
    TextoFixo("Falha não cadastrada (Atualizar)"), // 23
    TextoFixo("Falha não cadastrada (Atualizar)"), // 24
    TextoFixo("Falha não cadastrada (Atualizar)"), // 25
    TextoFixo("Falha não cadastrada (Atualizar)"), // 26
    TextoFixo("Falha não cadastrada (Atualizar)"), // 27
    TextoFixo("Falha não cadastrada (Atualizar)"), // 28
    TextoFixo("Falha não cadastrada (Atualizar)"), // 29
    TextoFixo("Falha não cadastrada (Atualizar)"), // 30
    TextoFixo("Falha não cadastrada (Atualizar)"), // 31
    TextoFixo("CGR não Abre"), // 32
    TextoFixo("Manutenção Periódica Vencida"), // 33
    TextoFixo("Erro no Pick-up"), // 34
    TextoFixo("Defeito no Carregador"), // 35
    TextoFixo("Bateria Descarregada"), // 36
    TextoFixo("Nível de Combustível Baixo"), // 37
    TextoFixo("Motor Frio. Aquecendo..."), // 38
    TextoFixo("Sem Sensor de Pressão"), // 39
    TextoFixo("Erro no Sensor de Pressão"), // 40
    TextoFixo("Erro no Pressostato"), // 41
    TextoFixo("Sem Sensor Temperatura"), // 42
    TextoFixo("Erro no Sensor Temperatura"), // 43
    TextoFixo("Baixo Nível de Água"), // 44
    TextoFixo("Fora do Horário de Serviço"), // 45
    TextoFixo("CRD não Fecha"), // 46
    TextoFixo("Partida Inibida (Feriado)"), // 47
    TextoFixo("Erro na Sequência de Fases Rede"), // 48
    TextoFixo("Erro no Sensor Combustível"), // 49
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 50
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 51
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 52
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 53
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 54
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 55
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 56
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 57
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 58
    TextoFixo("Aviso não cadastrado (Atualizar)"), // 59
    TextoFixo("Erro no registro"), // event 0
    TextoFixo("Hora / data alterado"), // event 1
    TextoFixo("Controlador Parametrizado"), // event 2
    TextoFixo("Horário de ponta alterado"), // event 3
    TextoFixo("Partida periódica alterada"), // event 4
    TextoFixo("Horário de serviço alterado"), // event 5
    TextoFixo("Senha alterada"), // event 6
    TextoFixo("Solicitação de senha ativada"), // event 7
    TextoFixo("Solicitação de senha desativada"), // event 8
    TextoFixo("Configuração de feriados alterada"), // event 9
    TextoFixo("Configuração serial alterada"), // event 10
    TextoFixo("Proteções alteradas"), // event 11
    TextoFixo("Modo alterado para MANUAL"), // event 12
    TextoFixo("Modo alterado para INIBIDO"), // event 13
    TextoFixo("Modo alterado para AUTO"), // event 14
    TextoFixo("Reservado"), // event 15
    TextoFixo("CGR desligada(Remoto)"), // event 16
    TextoFixo("Hora / data alterado(Remoto)"), // event 17
    TextoFixo("Rede em carga"), // event 18
    TextoFixo("CRD desligada"), // event 19
    TextoFixo("Grupo em carga"), // event 20
    TextoFixo("CGR desligada"), // event 21
    TextoFixo("CRD ligada(Manual)"), // event 22
    TextoFixo("CRD desligada(Manual)"), // event 23
    TextoFixo("CGR ligada(Manual)"), // event 24
    TextoFixo("CGR desligada(Manual)"), // event 25
    TextoFixo("Manut. periódica realizada"), // event 26
    TextoFixo("Partida Manual"), // event 27
    TextoFixo("Parada Manual"), // event 28
    TextoFixo("Partida do grupo gerador"), // event 29
    TextoFixo("Modo alterado para MANUAL(Remoto)"), // event 30
    TextoFixo("Modo alterado para INIBIDO(Remoto)"), // event 31
    TextoFixo("Modo alterado para AUTO(Remoto)"), // event 32
    TextoFixo("Reservado"), // event 33
    TextoFixo("Partida (Remoto)"), // event 34
    TextoFixo("Parada (Remoto)"), // event 35
    TextoFixo("Parada por Falha"), // event 36
    TextoFixo("Parada do grupo gerador"), // event 37
    TextoFixo("Controlador Parametrizado(Remoto)"), // event 38
    TextoFixo("Falha(s) Liberada(s)"), // event 39
    TextoFixo("Falha na Rede"), // event 40
    TextoFixo("Retorno da Rede"), // event 41
    TextoFixo("Falha(s) Liberada(s)(Remoto)"), // event 42
    TextoFixo("Parada de emergência Liberada"), // event 43
    TextoFixo("Rede em carga (Remoto)"), // event 44
    TextoFixo("CRD desligada(Remoto)"), // event 45
    TextoFixo("Grupo em carga (Remoto)"), // event 46
    TextoFixo("WiFi Conectado"), // event 47
    TextoFixo("WiFi Desconectado"), // event 48
    TextoFixo("Servidor Alterado"), // event 49
    TextoFixo("IP Alterado"), // event 50
    TextoFixo("Evento desconhecido (Atualizar)"), // event 51
    TextoFixo("Evento desconhecido (Atualizar)"), // event 52
    TextoFixo("Evento desconhecido (Atualizar)"), // event 53
    TextoFixo("Evento desconhecido (Atualizar)"), // event 54
    TextoFixo("Evento desconhecido (Atualizar)"), // event 55
    TextoFixo("Evento desconhecido (Atualizar)"), // event 56
    TextoFixo("Evento desconhecido (Atualizar)"), // event 57
    TextoFixo("Evento desconhecido (Atualizar)"), // event 58
    TextoFixo("Evento desconhecido (Atualizar)"), // event 59
    TextoFixo("Evento desconhecido (Atualizar)"), // event 60
    TextoFixo("Evento desconhecido (Atualizar)"), // event 61
    TextoFixo("Evento desconhecido (Atualizar)"), // event 62
    TextoFixo("Evento desconhecido (Atualizar)"), // event 63
};

// An index outside 0..Count()-1 is ignored, so callers need not check it first.
void TLogEntryList::Delete(int i)
{
    if (i >= 0 && i < Count())
        m_items.erase(m_items.begin() + i);
}

QDateTime LogRecordTime(quint32 value)
{
    // The controller's clock is local time already: read it as written.
    return QDateTime::fromSecsSinceEpoch(qint64(value), QTimeZone::utc());
}

int LogRecordCode(quint32 value)
{
    // The seconds since 1970 modulo 60 are the seconds field of the reading: a value of 125 gives
    // 125 % 60 = 5, so code 5.
    return int(value % 60u);
}

TLogEntryType LogEntryTypeFor(int code)
{
    // Only the code decides, whichever log the record came from: 0..31 is letFail and every other
    // code is letWarn.
    return code <= logs::kLastFaultCode ? letFail : letWarn;
}

QString LogMessageText(TLogKind kind, int code)
{
    int entry = 0;
    // An out-of-range fault/warning code falls to entry 59, the last warning text. An out-of-range
    // event code falls to event 63, entry 123: event code 70 gives 60 + 63 = 123.
    if (kind == TLogKind::FaultsWarnings)
        entry = code >= 0 && code < logs::kEventTextBase ? code : logs::kEventTextBase - 1;
    else
        entry = logs::kEventTextBase +
                (code >= 0 && code < logs::kMessageCount - logs::kEventTextBase ? code : 63);
    return Traduzir(QString::fromUtf8(LogMessageTable[size_t(entry)]));
}

QString FormatLogTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString LogLineText(const TLogEntry &entry)
{
    // Index 7 gives "007  dd/MM/yyyy hh:mm      text". The width 3 is only a minimum, so Index
    // 1234 keeps all four digits.
    return QStringLiteral("%1  %2      %3")
        .arg(entry.Index, 3, 10, QLatin1Char('0'))
        .arg(FormatLogTime(entry.Timestamp), entry.Description);
}

TLogHeader DecodeLogHeader(quint16 word0, quint16 word1)
{
    // The high byte of word0 is the pointer, its low byte the count, and the low byte of word1 the
    // size; the high byte of word1 is dropped. Example: word0 0x0A32 gives pointer 10 and count
    // 50.
    return {word0 >> 8, word0 & 0xFF, word1 & 0xFF};
}

int PreviousLogSlot(int cursor, int count)
{
    // Wraps from slot 0 to the last slot: cursor 0 with 50 records gives 49. A count of 0 would
    // give -1, but onHeader ends the pass before it gets here.
    return cursor > 0 ? cursor - 1 : count - 1;
}

namespace {

// Temperature and level: above 120 the text is "***" and the bar stands full.
TSnapshotGauge Percentish(quint16 v)
{
    if (v > 120)
        return {QStringLiteral("***"), 121, 120};
    return {QString::number(v), int(v), 120};
}

} // namespace

TFaultSnapshot DecodeFaultSnapshot(const std::array<quint16, 20> &w, const QString &contrModel)
{
    TFaultSnapshot s;
    // The text shows the raw speed, while the bar is clamped at 2000 so it never passes its max.
    s.speed = {QString::number(w[0]), std::min<int>(w[0], 2000), 2000};
    s.temperature = Percentish(w[1]);
    // The bar takes the pressure word divided by 10, and the text keeps two decimals. w[2] = 456
    // gives bar 45 and text "4,56"; w[2] = 1215 gives 121, which is over 120, so the text is
    // "***".
    const int pressureBar = w[2] / 10;
    s.pressure = pressureBar > 120 ? TSnapshotGauge{QStringLiteral("***"), 121, 120}
                                   : TSnapshotGauge{FormatDecimalComma(w[2], 2), pressureBar, 120};
    s.fuel = Percentish(w[3]);
    for (int p = 0; p < 3; ++p) {
        // Words 4..6 feed lineLine, 7..9 lineNeutral, 10..12 current and 13 frequency, each shown
        // with one decimal; words 14..19 are not read.
        s.lineLine[size_t(p)] = FormatDecimalComma(w[size_t(4 + p)], 1);
        s.lineNeutral[size_t(p)] = FormatDecimalComma(w[size_t(7 + p)], 1);
        s.current[size_t(p)] = FormatDecimalComma(w[size_t(10 + p)], 1);
    }
    s.frequency = FormatDecimalComma(w[13], 1);
    s.compact = contrModel == QLatin1String("TesselD");
    s.electricalShown = contrModel != QLatin1String("CorvelF");
    s.engineShown = contrModel != QLatin1String("TesselC");
    s.electricalHeading = s.electricalShown ? Traduzir(QStringLiteral("Gerador")) : QString();
    s.engineHeading = s.engineShown ? Traduzir(QStringLiteral("Motor")) : QString();
    return s;
}

TLogReader::TLogReader(TController &controller, QObject *parent) : QObject(parent), m_controller(controller)
{
    connect(&controller.master(), &ModbusMaster::holdingRegistersRead, this, &TLogReader::onReply);
    connect(&controller, &TController::blockRead, this, [this](quint16 start, const TRegisterValues &) {
        // Any block starting in 18000..18099 is taken as a snapshot and decoded from the
        // controller's RaioX words, not from the values passed with the signal.
        if (start >= logs::kSnapshots && start < logs::kSnapshots + logs::kSnapshotPositions) {
            snapshot = DecodeFaultSnapshot(m_controller.RaioX, m_controller.contrModel());
            emit snapshotRead();
        }
    });
    // A closed link answers nothing more: the pass on the way is over.
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, [this] {
        // Only a pass with a request out is stopped, so an idle reader emits no passStopped when
        // the link closes.
        if (m_passId != 0)
            stop();
    });
}

void TLogReader::StartPass(TLogKind kind)
{
    m_kind = kind;
    m_passId = 0; // replies of an earlier pass no longer count
    m_complete = false;
    warnFails = kind == TLogKind::FaultsWarnings;
    // The list always holds the log on screen, never a mix of both.
    LogEntries.Clear();
    emit passStarted(kind);
    // The header comes first because requestNext walks from the pointer and count it holds.
    request(warnFails ? logs::kFaultHeader : logs::kEventHeader);
}

quint32 TLogReader::RequestSnapshot(int position)
{
    // The record is looked up in wfLog, which is filled by fault/warning passes, so position must
    // be below histCounter. Only a fault code (0..31) leads to a request.
    if (position < 0 || position >= logs::kSnapshotPositions || position >= histCounter)
        return 0;
    if (LogEntryTypeFor(LogRecordCode(wfLog[size_t(position)])) != letFail || !m_controller.Active())
        return 0;
    // This is one read of 20 registers at 18000 + position; the constructor's blockRead handler
    // decodes the answer.
    return m_controller.master().ReadHoldingRegisters(quint16(logs::kSnapshots + position), logs::kSnapshotCount);
}

void TLogReader::request(quint16 start)
{
    m_controller.link().StartReg = start;
    m_controller.link().RegCount = 2;
    // An inactive controller, or a read that returns id 0, leaves m_passId at 0 and ends the pass
    // at once. A nonzero id is the only reply onReply will then accept.
    m_passId = m_controller.Active() ? m_controller.master().ReadHoldingRegisters(start, 2) : 0;
    if (m_passId == 0)
        emit passStopped(m_kind);
}

void TLogReader::stop()
{
    m_passId = 0;
    emit passStopped(m_kind);
}

void TLogReader::onReply(const TTransactionInfo &info, quint16 start, quint16 count,
                         const TRegisterValues &values)
{
    // This drops replies of abandoned passes, snapshot reads and any other request, because only
    // the id of the one pending log read gets through.
    if (m_passId == 0 || info.ID != m_passId)
        return;
    // Cleared before handling, so running() is false once the pass has ended, and request() sets
    // the id of the next read.
    m_passId = 0;
    // A refused reply, a block whose size differs from count, or fewer than two registers ends the
    // pass. The entries added so far are kept.
    if (info.Reply != srNormalReply || values.size() != count || count < 2) {
        stop(); // no retry: the lines read so far stay
        return;
    }
    const bool faults = m_kind == TLogKind::FaultsWarnings;
    // The start register tells a header reply from a record reply, since both are two-register
    // reads of the same log.
    if (start == (faults ? logs::kFaultHeader : logs::kEventHeader))
        onHeader(values);
    else
        onRecord(values);
}

void TLogReader::onHeader(const TRegisterValues &values)
{
    const TLogHeader h = DecodeLogHeader(values[0], values[1]);
    if (m_kind == TLogKind::FaultsWarnings) {
        _hist_pointer = h.pointer;
        _hfMax = h.count;
        LOGSIZE = h.size;
        histCounter = 0;
    } else {
        _event_pointer = h.pointer;
        _evMax = h.count;
        EVSIZE = h.size;
        eventCounter = 0;
    }
    if (h.count == 0) {
        // An empty log: nothing to read and nothing to export.
        emit passStopped(m_kind);
        return;
    }
    requestNext();
}

void TLogReader::requestNext()
{
    const bool faults = m_kind == TLogKind::FaultsWarnings;
    int &cursor = faults ? _hist_pointer : _event_pointer;
    // The header pointer is the slot written next, so stepping back first reaches the newest
    // record. Pointer 5 with 50 records reads slots 4, 3, ..., 0, 49, 48 and so on.
    cursor = PreviousLogSlot(cursor, faults ? _hfMax : _evMax);
    // A slot the controller does not hold (a damaged header) ends the pass.
    if (cursor > (faults ? logs::kFaultLastSlot : logs::kEventLastSlot)) {
        stop();
        return;
    }
    // Slot s is register 7000 + s for faults or 8000 + s for events.
    request(quint16((faults ? logs::kFaultRecords : logs::kEventRecords) + cursor));
}

void TLogReader::onRecord(const TRegisterValues &values)
{
    const bool faults = m_kind == TLogKind::FaultsWarnings;
    dataWF = {values[0], values[1]};
    const quint32 value = (quint32(values[0]) << 16) | values[1];
    int &counter = faults ? histCounter : eventCounter;
    // counter is still the 0-based position here. Because wanted never exceeds the store size, the
    // index stays inside wfLog or eventLog.
    if (faults)
        wfLog[size_t(counter)] = value;
    else
        eventLog[size_t(counter)] = value;
    ++counter;

    // AddFaultLogEntry / AddEventLogEntry.
    const int code = LogRecordCode(value);
    auto entry = std::make_unique<TLogEntry>();
    // Index is taken after the increment, so the newest record is 1.
    entry->Index = counter;
    entry->Timestamp = LogRecordTime(value);
    entry->EventType = LogEntryTypeFor(code);
    entry->Description = LogMessageText(m_kind, code);
    LogEntries.Add(std::move(entry));
    emit entryAdded(m_kind, LogEntries.Count() - 1);

    // A header counting more records than the store holds: the newest that fit.
    const int wanted = std::min(faults ? _hfMax : _evMax, faults ? logs::kFaultStore : logs::kEventStore);
    // A fault header counting 150 stops after 100 records, and one counting 30 stops after 30. In
    // both cases m_complete marks the pass as exportable.
    if (counter < wanted) {
        requestNext();
    } else {
        m_complete = true;
        emit passComplete(m_kind);
    }
}
