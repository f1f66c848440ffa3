#pragma once

#include "link/ControllerFinder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class TControllerConnection;

// What the trainee asked to see: a model of the line, one of its hardware
// variants, and for the models that have one the dark display.
struct TDemoChoice {
    QString model;       // as the model table names it, e.g. "TesselE"
    quint16 variant = 0; // 0: the model's first variant
    bool dark = false;
};

// "TesselE", "TesselE831", "tesselc200-dark": a model name, optionally the
// variant code and "-dark". Empty text is the first model. Fails with a
// one-line reason for a model or variant the table does not know.
std::optional<TDemoChoice> ParseDemoChoice(const QString &text, QString *error = nullptr);
// The variant codes a model comes in, first the one a demo starts with.
QList<quint16> DemoVariants(const QString &model);
// Models with a dark-display version (the ones with a dark picture).
bool DemoHasDarkDisplay(const QString &model);
// All model names, in the table's order.
QStringList DemoModels();

// Where the simulated controller answers. On Linux a pseudo-terminal served by
// a thread of this process: the link opens its path like any serial port. A
// Windows build supplies a line whose Port() names an in-memory link that the
// serial master factory hands to a ModbusMaster talking to the same responder.
class TDemoLine {
public:
    virtual ~TDemoLine() = default;
    virtual bool Start(const TDemoChoice &choice, QString *error) = 0;
    // Ends the controller; the port goes away.
    virtual void Stop() = 0;
    virtual QString Port() const = 0;
};
std::unique_ptr<TDemoLine> MakeDemoLine();

// The demo controller for training: starts the simulated controller and
// points the link at it, so everything after (identification, parameters,
// monitoring, logs, firmware, logo) runs as with a real one. Leaving the demo,
// or a real controller plugged in while it runs (answering on a port that was
// not there when the demo started), ends it and the search starts over.
class TDemoController : public QObject {
    Q_OBJECT
public:
    // How often the machine's ports are probed for a real controller.
    static constexpr int kWatchIntervalMs = 2000;

    explicit TDemoController(TControllerConnection &link, QObject *parent = nullptr);
    ~TDemoController() override;

    bool Start(const TDemoChoice &choice, QString *error = nullptr);
    // Back to the search for a real controller.
    void Leave();
    bool Active() const { return m_line != nullptr; }
    const TDemoChoice &Choice() const { return m_choice; }
    QString Port() const;

signals:
    void started();
    void ended();
    // A real controller answered while the demo ran; the search takes over.
    void realControllerFound(const QString &port);

private:
    void Watch();
    void End();
    QStringList PresentPorts() const;

    TControllerConnection &m_link;
    std::unique_ptr<TDemoLine> m_line;
    TDemoChoice m_choice;
    TesselScanner m_watch;
    QTimer m_watchTimer;
    QStringList m_passedOver; // ports present when the demo started
    QStringList m_candidates; // ports the next watch probes
};
