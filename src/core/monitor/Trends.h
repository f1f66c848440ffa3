#pragma once

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The live values a technician can follow over time, each read from the live
// block that monitoring already polls once a second (register 14000 + k in
// element k): nothing more is asked of the controller.
// The load values belong to whichever side feeds the load.
enum class TTrendGroup { Mains, Generator, Load, Engine };

struct TTrendChannel {
    const char *key;   // stable name, e.g. "genV1"
    const char *title; // Portuguese, shown through Traduzir
    const char *unit;
    TTrendGroup group;
    int element;       // first element of the live block
    int count;         // elements summed (the three phases of a power), usually 1
    int decimals;      // implied decimals of the elements
    int invalidFrom;   // a sensor reading at or above this is no reading; 0: none
};

const QList<TTrendChannel> &TrendChannels();
const TTrendChannel *FindTrendChannel(const QString &key);
// The channel's value in a live block; NaN for a sensor without a reading.
double TrendValue(const TTrendChannel &channel, const quint16 *Registro);
// The value as the monitoring labels write it: decimal comma, the channel's
// decimals; empty for no reading.
QString FormatTrendValue(const TTrendChannel &channel, double value);
// The groups a model's monitoring shows (`telas`: 12, 23, 123 or 3).
bool TrendGroupShown(TTrendGroup group, int telas);

struct TTrendSample {
    QDateTime time;
    std::vector<double> values; // one per channel, in TrendChannels() order
};

// The trend of the live values: the samples of the last minutes, one per
// monitoring poll, and the recording of the chosen values to a CSV file. The
// history keeps every channel, so that a value ticked later shows its past.
class TTrendRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistorySeconds = 15 * 60;

    explicit TTrendRecorder(QObject *parent = nullptr);
    ~TTrendRecorder() override;

    // One poll's live block; the time is the reply's.
    void AddSample(const QDateTime &time, const quint16 *Registro);
    const std::deque<TTrendSample> &Samples() const { return m_samples; }
    void Clear();

    // The values followed, by key, in the order ticked.
    QStringList Chosen() const { return m_chosen; }
    void SetChosen(const QString &key, bool on);

    // Starts a file: "Data/Hora" and one column per chosen value (title and
    // unit, in the language now in use), then a row per poll until stopped.
    // Each row is written whole and flushed, so a recording cut short keeps
    // every row before. False with the reason when nothing is chosen, a
    // recording runs already or the file cannot be written.
    bool StartRecording(const QString &path, QString *error);
    void StopRecording();
    bool Recording() const { return m_file.isOpen(); }
    QString RecordingPath() const { return m_file.fileName(); }
    int RecordedRows() const { return m_rows; }
    // The columns of the recording under way.
    QStringList RecordedKeys() const { return m_recordKeys; }

    // The header and a row of a recording, as written (without the line end).
    static QString CsvHeader(const QStringList &keys);
    static QString CsvRow(const QStringList &keys, const TTrendSample &sample);

signals:
    void sampleAdded();
    void chosenChanged();
    void recordingChanged(bool recording);
    // Writing a row failed (disk full, removed drive); the recording stops.
    void recordingFailed(const QString &reason);

private:
    bool WriteLine(const QString &line);

    std::deque<TTrendSample> m_samples;
    QStringList m_chosen;
    QFile m_file;
    QStringList m_recordKeys;
    int m_rows = 0;
};
