/*
 * Turns live-block elements into trend channels and keeps a rolling history of every channel, with
 * optional recording of chosen channels to a CSV file. AddSample decodes all channels through
 * TrendValue and appends the result. It then trims samples older than kHistorySeconds and, while
 * the file is open, writes one row through CsvRow and WriteLine. StartRecording copies m_chosen
 * into m_recordKeys, so ticking values later does not change the columns of a file under way.
 * Recording() is simply "the file is open", so closing it in StopRecording or after a failed write
 * ends the recording.
 */
#include "Trends.h"

#include "i18n/Translation.h"
#include "logs/LogExport.h"
#include "monitor/LiveData.h"

#include <cmath>
#include <limits>

namespace {

using G = TTrendGroup;

} // namespace

// Each sample stores its values in this list's order, and CsvRow finds a value by the channel's
// position here. A power channel sums three elements: kW reads elements 56, 57 and 58. For
// temperature, a reading of 120 or more is treated as no reading.
const QList<TTrendChannel> &TrendChannels()
{
    // Elements as the monitoring screens decode them.
    static const QList<TTrendChannel> channels = {
        {"mainsV1", TextoFixo("Tensão Rede R-N"), "V", G::Mains, 43, 1, 1, 0},
        {"mainsV2", TextoFixo("Tensão Rede S-N"), "V", G::Mains, 44, 1, 1, 0},
        {"mainsV3", TextoFixo("Tensão Rede T-N"), "V", G::Mains, 45, 1, 1, 0},
        {"mainsF", TextoFixo("Frequência Rede"), "Hz", G::Mains, 14, 1, 1, 0},
        {"genV1", TextoFixo("Tensão Gerador U-N"), "V", G::Generator, 46, 1, 1, 0},
        {"genV2", TextoFixo("Tensão Gerador V-N"), "V", G::Generator, 47, 1, 1, 0},
        {"genV3", TextoFixo("Tensão Gerador W-N"), "V", G::Generator, 48, 1, 1, 0},
        {"genF", TextoFixo("Frequência Gerador"), "Hz", G::Generator, 18, 1, 1, 0},
        {"I1", TextoFixo("Corrente L1"), "A", G::Load, 19, 1, 1, 0},
        {"I2", TextoFixo("Corrente L2"), "A", G::Load, 20, 1, 1, 0},
        {"I3", TextoFixo("Corrente L3"), "A", G::Load, 21, 1, 1, 0},
        {"kW", TextoFixo("Potência Ativa Total"), "kW", G::Load, 56, 3, 1, 0},
        {"kVAr", TextoFixo("Potência Reativa Total"), "kVAr", G::Load, 59, 3, 1, 0},
        {"kVA", TextoFixo("Potência Aparente Total"), "kVA", G::Load, 69, 3, 1, 0},
        {"rpm", TextoFixo("Rotação"), "rpm", G::Engine, 27, 1, 0, 0},
        {"temp", TextoFixo("Temperatura do Motor"), "°C", G::Engine, 28, 1, 0, 120},
        {"oil", TextoFixo("Pressão do Óleo"), "bar", G::Engine, 29, 1, 2, 1200},
        {"fuel", TextoFixo("Nível de Combustível"), "%", G::Engine, 30, 1, 0, 120},
        {"battery", TextoFixo("Tensão da Bateria"), "V", G::Engine, 33, 1, 1, 0},
        {"consumption", TextoFixo("Consumo"), "l/h", G::Engine, liveblock::kSelInstant, 1, 2, 0},
    };
    return channels;
}

const TTrendChannel *FindTrendChannel(const QString &key)
{
    for (const TTrendChannel &c : TrendChannels())
        if (key == QLatin1String(c.key))
            return &c;
    return nullptr;
}

double TrendValue(const TTrendChannel &c, const quint16 *Registro)
{
    qint64 raw = 0;
    // Worked example: oil raw 350 with 2 decimals gives 3.5. kW with elements 100, 120 and 130
    // sums to 350 and, with 1 decimal, gives 35.0. A single element at or above invalidFrom makes
    // the whole value NaN.
    for (int i = 0; i < c.count; ++i) {
        const quint16 v = Registro[c.element + i];
        if (c.invalidFrom && v >= c.invalidFrom)
            return std::numeric_limits<double>::quiet_NaN();
        raw += v;
    }
    return double(raw) / std::pow(10.0, c.decimals);
}

QString FormatTrendValue(const TTrendChannel &c, double value)
{
    if (std::isnan(value))
        return {};
    // The value is scaled back to an integer with the channel's decimals so the labels' formatting
    // applies: 3.5 with 2 decimals becomes 350, written "3,50".
    return FormatDecimalComma(std::llround(value * std::pow(10.0, c.decimals)), c.decimals);
}

bool TrendGroupShown(TTrendGroup group, int telas)
{
    // The digits of telas name the views: 23 shows generator, load and engine but not mains, and 3
    // shows only engine. Load shows with either the mains or the generator view.
    const QString views = QString::number(telas);
    switch (group) {
    case G::Mains: return views.contains(u'1');
    case G::Generator: return views.contains(u'2');
    case G::Load: return views.contains(u'1') || views.contains(u'2');
    case G::Engine: return views.contains(u'3');
    }
    return false;
}

TTrendRecorder::TTrendRecorder(QObject *parent) : QObject(parent) {}

TTrendRecorder::~TTrendRecorder()
{
    // Closes an open recording, which also emits recordingChanged(false).
    StopRecording();
}

void TTrendRecorder::AddSample(const QDateTime &time, const quint16 *Registro)
{
    TTrendSample sample;
    sample.time = time;
    sample.values.reserve(size_t(TrendChannels().size()));
    for (const TTrendChannel &c : TrendChannels())
        sample.values.push_back(TrendValue(c, Registro));
    m_samples.push_back(std::move(sample));
    // Drops only from the front and stops at the first sample that is new enough, so it assumes
    // samples arrive in time order. A sample exactly kHistorySeconds old is kept.
    const QDateTime oldest = time.addSecs(-kHistorySeconds);
    while (!m_samples.empty() && m_samples.front().time < oldest)
        m_samples.pop_front();
    // The row is the sample just appended, with the columns fixed at StartRecording. m_rows counts
    // only rows that were written and flushed.
    if (Recording()) {
        if (WriteLine(CsvRow(m_recordKeys, m_samples.back())))
            ++m_rows;
    }
    emit sampleAdded();
}

void TTrendRecorder::Clear()
{
    m_samples.clear();
    emit sampleAdded();
}

void TTrendRecorder::SetChosen(const QString &key, bool on)
{
    // Unknown keys are ignored, and a key is never listed twice. The signal fires only on a real
    // change.
    if (!FindTrendChannel(key) || m_chosen.contains(key) == on)
        return;
    if (on)
        m_chosen << key;
    else
        m_chosen.removeAll(key);
    emit chosenChanged();
}

QString TTrendRecorder::CsvHeader(const QStringList &keys)
{
    // Titles are translated at call time, so the header follows the language in use when recording
    // starts.
    QStringList fields{Traduzir(QStringLiteral("Data/Hora"))};
    for (const QString &key : keys) {
        const TTrendChannel *c = FindTrendChannel(key);
        fields << CsvField(QStringLiteral("%1 (%2)").arg(Traduzir(QString::fromUtf8(c->title)),
                                                         QString::fromUtf8(c->unit)));
    }
    return fields.join(u';');
}

QString TTrendRecorder::CsvRow(const QStringList &keys, const TTrendSample &sample)
{
    QStringList fields{sample.time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    const QList<TTrendChannel> &all = TrendChannels();
    for (const QString &key : keys) {
        const TTrendChannel *c = FindTrendChannel(key);
        // The pointer difference gives the channel's index because FindTrendChannel returns
        // pointers into the same static list that TrendChannels returns.
        fields << FormatTrendValue(*c, sample.values[size_t(c - all.constData())]);
    }
    return fields.join(u';');
}

bool TTrendRecorder::StartRecording(const QString &path, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (Recording())
        return fail(Traduzir(QStringLiteral("Uma gravação já está em andamento")));
    if (m_chosen.isEmpty())
        return fail(Traduzir(QStringLiteral("Escolha ao menos um valor para gravar")));
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(m_file.errorString());
    // The header is written and flushed before anything is kept. If that fails the file is closed,
    // so Recording() stays false.
    const QByteArray header = EncodeWindows1252(CsvHeader(m_chosen)) + "\r\n";
    if (m_file.write(header) != header.size() || !m_file.flush()) {
        const QString why = m_file.errorString();
        m_file.close();
        return fail(why);
    }
    // A snapshot, so later SetChosen calls do not change this file's columns.
    m_recordKeys = m_chosen;
    m_rows = 0;
    emit recordingChanged(true);
    return true;
}

void TTrendRecorder::StopRecording()
{
    if (!Recording())
        return;
    m_file.close();
    emit recordingChanged(false);
}

bool TTrendRecorder::WriteLine(const QString &line)
{
    // Lines end as the log exports' do: CR LF, Western Windows code page.
    const QByteArray bytes = EncodeWindows1252(line) + "\r\n";
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return true;
    // The error text is read before close, which would otherwise reset it. Closing makes
    // Recording() false, so no further rows are attempted.
    const QString reason = m_file.errorString();
    m_file.close();
    emit recordingFailed(reason);
    emit recordingChanged(false);
    return false;
}
