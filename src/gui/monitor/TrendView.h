#pragma once

#include <QMap>
#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
class TTextRegistry;
class TTrendRecorder;

// The trend of live values in monitoring: ticks for the values to follow, a
// plot of the last minutes over a time axis, redrawn at each poll, with
// pause, zoom and the recording of the ticked values to a CSV file. The
// samples and the file belong to the core recorder; this only shows them.
class TTrendView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinSpanSeconds = 20;

    TTrendView(TTrendRecorder &recorder, TTextRegistry &texts, QWidget *parent = nullptr);

    // The save dialog; an empty path means cancelled.
    std::function<QString(const QString &filter)> askSavePath;
    // Errors shown to the user.
    std::function<void(const QString &message)> showMessage;

    // Offers only the values the model's monitoring shows (`telas`).
    void ApplyTelas(int telas);
    // The series and axes from the recorder's samples.
    void Refresh();

    bool Paused() const { return m_paused; }
    void SetPaused(bool paused);
    void ZoomIn();
    void ZoomOut();
    // The time shown, in seconds: the window's length over the zoom.
    int SpanSeconds() const { return m_spanSeconds; }
    void SetWindowMinutes(int minutes);
    void ToggleRecording();

    QMap<QString, QCheckBox *> checks;
    QMap<QString, QLineSeries *> series;
    QChart *chart = nullptr;
    QChartView *chartView = nullptr;
    QDateTimeAxis *axisX = nullptr;
    QPushButton *btnPause = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QComboBox *cbWindow = nullptr;
    QPushButton *btnRecord = nullptr;
    QLabel *lblRecord = nullptr;

private:
    void OnChosenChanged();
    void UpdateRecordingControls();
    void ApplyLanguage();
    void SetXRange(qint64 endMs);
    QValueAxis *AxisFor(const QString &unit);

    TTrendRecorder &m_recorder;
    TTextRegistry &m_texts;
    QMap<QString, QValueAxis *> m_axes;
    bool m_paused = false;
    int m_spanSeconds = 5 * 60;
    qint64 m_frozenEndMs = 0; // the right edge while paused
    QString m_lastFile;
    int m_lastRows = 0;
};
