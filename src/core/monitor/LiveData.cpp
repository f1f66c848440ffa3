/*
 * Turns a block of live register words into display strings and gauge values. DecodeLiveData
 * handles counters, voltages and loads, DecodeEngineValues the engine gauges, and DecodeLamps the
 * panel lamps from the status word. Each reads the raw array at fixed positions, some as high as
 * 73..74, so the caller's block must reach that far. TAlarmTicker keeps the current 64-bit alarm
 * matrix and the last bit shown, and steps through the set bits one at a time.
 */
#include "LiveData.h"

#include "i18n/Translation.h"

#include <bit>

QString FormatDecimalComma(qint64 value, int decimals)
{
    // When decimals is 0 or less, the plain integer is printed with no comma.
    if (decimals <= 0)
        return QString::number(value);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const bool negative = value < 0;
    // Negating value + 1 and then adding 1 avoids overflow for the most negative qint64. With 2
    // decimals, -1234 gives "-12,34" and -5 gives "-0,05", because the remainder is zero-padded to
    // the number of decimals.
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / quint64(scale))
        .arg(magnitude % quint64(scale), decimals, 10, QLatin1Char('0'));
}

namespace {

quint32 Word32(const quint16 *r, int high)
{
    // r[high] holds the upper 16 bits and r[high + 1] the lower 16 bits.
    return (quint32(r[high]) << 16) | r[high + 1];
}

QString Padded(quint64 value, int width)
{
    // The width is only a minimum: a value with more digits is printed whole.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool Bit(quint16 word, int n)
{
    return (word >> n) & 1u;
}

// Apparent powers in tenths against the nominal power: the sum is a 16-bit
// one as the controller's own figure is.
int LoadPercent(quint16 sum, quint16 nominalPower)
{
    if (nominalPower == 0)
        return 0; // no nominal power read yet: no load figure rather than a division by zero
    // A sum of 1500 with nominal power 100 gives 1500 * 2 / 100 = 30. The product is taken in 32
    // bits, so it cannot overflow.
    return int(quint32(sum) * 2 / nominalPower);
}

void FillLoad(TSideValues &side, const quint16 *r, bool onLoad, bool compact, quint16 nominalPower)
{
    // With the breaker open, every figure of that side is zero, shown as "0,0" or "0,00", and its
    // load percent is 0.
    const auto at = [&](int element) { return onLoad ? r[element] : quint16(0); };
    for (int p = 0; p < 3; ++p) {
        side.current[size_t(p)] = FormatDecimalComma(at(19 + p), 1);
        side.active[size_t(p)] = FormatDecimalComma(at(56 + p), 1);
        side.reactive[size_t(p)] = FormatDecimalComma(at(59 + p), 1);
        side.apparent[size_t(p)] = FormatDecimalComma(at(69 + p), 1);
        side.powerFactor[size_t(p)] = FormatDecimalComma(at(62 + p), 2);
    }
    if (compact) {
        // One measured phase, shown in the third place.
        side.current = {QString(), QString(), FormatDecimalComma(at(19), 1)};
        // The first phase's apparent power times three stands for the total, cut to 16 bits like
        // the full sum.
        side.loadPercent = LoadPercent(quint16(at(69) * 3), nominalPower);
    } else {
        side.loadPercent = LoadPercent(quint16(at(69) + at(70) + at(71)), nominalPower);
    }
}

// Indexed by bit number of the alarm matrix. A null entry has no text, so Text() returns an empty
// string for that bit.
const char *const kAlarmTexts[64] = {
    TextoFixo("CGR não Abre"),
    TextoFixo("Manutenção Periódica Vencida"),
    TextoFixo("Erro no Pick-up"),
    TextoFixo("Defeito no Carregador"),
    TextoFixo("Bateria Descarregada"),
    TextoFixo("Nível de Combustível Baixo"),
    TextoFixo("Motor Frio. Aquecendo..."),
    TextoFixo("Sem Sensor de Pressão"),
    TextoFixo("Erro no Sensor de Pressão"),
    TextoFixo("Erro no Pressostato"),
    TextoFixo("Sem Sensor Temperatura"),
    TextoFixo("Erro no Sensor Temperatura"),
    TextoFixo("Baixo Nível de Água"),
    TextoFixo("Fora do Horário de Serviço"),
    TextoFixo("CRD não Fecha"),
    TextoFixo("Partida Inibida (Feriado)"),
    TextoFixo("Erro Sequência de Fases Rede"),
    TextoFixo("Erro no Sensor Combustível"),
    TextoFixo("Número da Unidade Repetida"),
    TextoFixo("Falha no Sincronismo"),
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 20..25
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 26..31
    TextoFixo("CGR não Fecha"),
    TextoFixo("Parada de Emergência"),
    TextoFixo("CRD não Abre"),
    TextoFixo("Erro no Sensor de Pressão"),
    TextoFixo("Erro Sequência de Fases GMG"),
    TextoFixo("Sem Sensor de Partida"),
    TextoFixo("Alta Tensão Gerador"),
    TextoFixo("Baixa Tensão Gerador"),
    TextoFixo("Sobrecarga"),
    TextoFixo("Sub Frequência"),
    TextoFixo("Falha na Partida"),
    TextoFixo("Nível Combustível Crítico"),
    TextoFixo("Baixa Pressão do Óleo"),
    TextoFixo("Erro no Sensor Temperatura"),
    TextoFixo("Falha na Refrigeração"),
    TextoFixo("Sobre-Velocidade"),
    TextoFixo("Erro no Pick-up"),
    TextoFixo("Alta Temperatura"),
    TextoFixo("Baixo Nível de Água"),
    TextoFixo("Falha na CAN"),
    TextoFixo("Falha no Sincronismo"),
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 53..58
    nullptr, nullptr, nullptr, nullptr, nullptr,          // 59..63
};

// A sensor reading at or above its limit is no reading: "***" and the gauge at 0.
TGaugeValue Limited(quint16 raw, quint16 limit, double max, int decimals)
{
    if (raw >= limit)
        return {0, max, QStringLiteral("***")};
    return {double(raw), max, FormatDecimalComma(raw, decimals)};
}

} // namespace

TLiveData DecodeLiveData(const quint16 *r, bool compactMetering, quint16 nominalPower)
{
    TLiveData d;
    d.StatusLed = r[liveblock::kStatus];

    d.runningSeconds = Word32(r, 1);
    // Example: 93784 running seconds give 93784 / 3600 = 26 hours, shown as "00026", and 1563 % 60
    // = 3 minutes, shown as "03".
    d.lblMinutos = Padded((d.runningSeconds / 60) % 60, 2);
    d.lblHoras = Padded(d.runningSeconds / 3600, 5);

    d.totalFuel = Word32(r, 35);
    // The fuel total is held in hundredths: 12345 shows as "000123" and "45".
    d.lblConsFrac = Padded(d.totalFuel % 100, 2);
    d.lblConsLitros = Padded(d.totalFuel / 100, 6);

    // The 32-bit energy count is divided by 10, then split at 100 into an eight-digit whole part
    // and a two-digit fraction.
    d.FKWh = Word32(r, 73) / 10;
    d.KWH_H = Padded(d.FKWh / 100, 8);
    d.KWH_L = Padded(d.FKWh % 100, 2);

    d.alarmMatrix = TAlarmTicker::Matrix(r);

    TSideValues &m = d.mains;
    m.frequency = FormatDecimalComma(r[14], 1);
    for (int p = 0; p < 3; ++p) {
        m.phasePhase[size_t(p)] = FormatDecimalComma(r[11 + p], 1);
        m.phaseNeutral[size_t(p)] = FormatDecimalComma(r[43 + p], 1);
    }
    TSideValues &g = d.generator;
    g.frequency = FormatDecimalComma(r[18], 1);
    for (int p = 0; p < 3; ++p) {
        g.phaseNeutral[size_t(p)] = FormatDecimalComma(r[46 + p], 1);
        g.phasePhase[size_t(p)] = FormatDecimalComma(r[15 + p], 1);
    }
    // One measured voltage per side, shown in the third place.
    if (compactMetering) {
        g.phasePhase = {QString(), QString(), FormatDecimalComma(r[15], 1)};
        m.phasePhase = {QString(), QString(), FormatDecimalComma(r[11], 1)};
    }

    // The load values belong to the side whose breaker is closed.
    FillLoad(m, r, Bit(d.StatusLed, statusbit::kMainsBreaker), compactMetering, nominalPower);
    FillLoad(g, r, Bit(d.StatusLed, statusbit::kGenBreaker), compactMetering, nominalPower);
    return d;
}

TEngineValues DecodeEngineValues(const quint16 *r, int selCons)
{
    TEngineValues e;
    e.rpm = {double(r[27]), 2200, QString::number(r[27])};
    e.temp = Limited(r[28], 120, 120, 0);
    e.pres = Limited(r[29], 1200, 1200, 2);
    e.level = Limited(r[30], 120, 120, 0);
    const quint16 bat = r[33];
    const quint16 shown = bat < 60 ? 0 : bat; // below 6 V the reading is noise
    // The gauge scale follows the raw reading: 160 up to a raw value of 160, and 320 above it.
    e.bat = {double(shown), bat < 161 ? 160.0 : 320.0, FormatDecimalComma(shown, 1)};
    // Any selCons other than the average selector reads the instant word.
    const int sel = (selCons == liveblock::kSelAverage) ? liveblock::kSelAverage : liveblock::kSelInstant;
    e.cons = {double(r[sel]), 15000, FormatDecimalComma(r[sel], 2)};
    return e;
}

TLampStates DecodeLamps(quint16 s, bool blinkOn)
{
    TLampStates l;
    const auto green = [](bool on) { return on ? lamp::kGreenOn : lamp::kGreenOff; };
    const auto mode = [](bool on) { return on ? lamp::kModeOn : lamp::kModeOff; };
    // A blinking bit overrides the steady one.
    const auto steadyOrBlink = [&](int blinkBit, int steadyBit) {
        if (Bit(s, blinkBit))
            return blinkOn ? lamp::kGreenOn : lamp::kGreenOff;
        return green(Bit(s, steadyBit));
    };
    l.ledAuto = green(Bit(s, statusbit::kAuto));
    l.ledMan = mode(Bit(s, statusbit::kManual));
    l.ledIni = mode(Bit(s, statusbit::kInhibited));
    // The warning and fault lamps light only in the blinkOn phase, so while active they blink and
    // are never steady.
    l.ledAmb = Bit(s, statusbit::kWarning) && blinkOn ? lamp::kAmber : lamp::kBlinkOff;
    l.ledRed = Bit(s, statusbit::kFault) && blinkOn ? lamp::kRed : lamp::kBlinkOff;
    l.ledMot = steadyOrBlink(statusbit::kEngineBlink, statusbit::kEngineRunning);
    l.ledGok = steadyOrBlink(statusbit::kGenBlink, statusbit::kGenAvailable);
    l.LedRok = steadyOrBlink(statusbit::kMainsBlink, statusbit::kMainsAvailable);
    l.ledBar = green(Bit(s, statusbit::kBus));
    l.crdClosed = Bit(s, statusbit::kMainsBreaker);
    l.cgrClosed = Bit(s, statusbit::kGenBreaker);
    l.manualKeys = Bit(s, statusbit::kManual);
    l.engineRunning = Bit(s, statusbit::kEngineRunning);
    return l;
}

quint64 TAlarmTicker::Matrix(const quint16 *r)
{
    // r[3] gives the top 16 bits and r[6] the bottom 16 bits. Bit b of r[6] is alarm bit b, and
    // bit b of r[3] is alarm bit 48 + b.
    return (quint64(r[3]) << 48) | (quint64(r[4]) << 32) | (quint64(r[5]) << 16) | quint64(r[6]);
}

TAlarmTicker::TStep TAlarmTicker::Update(quint64 matrix, bool cycling)
{
    // An unchanged matrix returns at once, so a repeated poll does not restart the cycle.
    if (matrix == FCurrentAlarmMatrix)
        return TStep::Unchanged;
    FCurrentAlarmMatrix = matrix;
    if (matrix == 0) {
        FLastBitIndex = -1;
        return TStep::Clear;
    }
    // While cycling, the bit on show stays, and the next ShowNext moves on within the new matrix.
    if (cycling)
        return TStep::Keep;
    ShowNext();
    return TStep::Start;
}

int TAlarmTicker::ShowNext()
{
    if (FCurrentAlarmMatrix == 0) {
        FLastBitIndex = -1;
        return -1;
    }
    // Rotate so that the bit after the last one shown comes first.
    const int from = (FLastBitIndex + 1) % 64;
    // Example with bits 3 and 40 set and 3 last shown: from = 4, the rotation puts bit 40 at
    // position 36, and countr_zero gives 36, so 40 is next. Next time from = 41, bit 3 sits at
    // position 26, and (41 + 26) % 64 = 3. After Clear, FLastBitIndex = -1 starts the search at
    // bit 0.
    const quint64 rotated = std::rotr(FCurrentAlarmMatrix, from);
    FLastBitIndex = (from + std::countr_zero(rotated)) % 64;
    return FLastBitIndex;
}

const char *TAlarmTicker::AlarmText(int bit)
{
    return bit >= 0 && bit < 64 ? kAlarmTexts[bit] : nullptr;
}

QString TAlarmTicker::Text() const
{
    const char *text = AlarmText(FLastBitIndex);
    // Empty when no alarm is shown or its table entry is null.
    return text ? Traduzir(QString::fromUtf8(text)) : QString();
}
