/*
 * Runs a simulated controller for demonstration and hands its pseudo-terminal to the connection.
 * TPtyDemoLine builds the simulator's register map, responder and pty server for a chosen model,
 * variant and display, and serves it on a thread of its own. TDemoController starts a line,
 * switches TControllerConnection to its port, and then every kWatchIntervalMs scans serial ports
 * that appeared after the demo began. When a real controller answers, it emits realControllerFound
 * and ends the demo, moving the link off the demo port before stopping the line. ParseDemoChoice
 * turns text made of a model name, optional variant digits and an optional "-dark" suffix into a
 * TDemoChoice.
 */
#include "DemoController.h"

#include "link/ControllerConnection.h"
#include "link/SerialPorts.h"
#include "registers/Identification.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <Loaders.h>
#include <Options.h>
#include <PtyServer.h>
#include <Responder.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

using namespace tessel::sim;

const TModelRow *ModelRow(const QString &model)
{
    // An empty name returns null without a table lookup.
    return model.isEmpty() ? nullptr : FindModelByName(model);
}

// The simulated controller on a pseudo-terminal, served by a thread of its own
// that ends with Stop().
class TPtyDemoLine : public TDemoLine {
public:
    ~TPtyDemoLine() override { Stop(); }

    bool Start(const TDemoChoice &choice, QString *error) override
    {
        // Stop comes first, so a line can be started again without leaking the previous server or
        // thread.
        Stop();
        SimOptions options;
        const QByteArray name = choice.model.toLatin1();
        // The Latin-1 bytes are viewed in place. name stays alive for the length of the lookup.
        options.setup.model = findModel(std::string_view(name.constData(), size_t(name.size())));
        if (!options.setup.model) {
            if (error)
                *error = QStringLiteral("unknown model %1").arg(choice.model);
            return false;
        }
        options.setup.variant = choice.variant;
        options.setup.dark = choice.dark;
        m_map = std::make_unique<RegisterMap>();
        buildFromOptions(*m_map, options);
        // The responder refers to the map and the server to the responder, so they are built in
        // that order and released in reverse.
        m_responder = std::make_unique<Responder>(*m_map, *options.setup.model, FaultPolicy(options.faults));
        m_responder->setRawSessionFactory(makeRawSessions(options, *m_map));
        LineConfig line;
        line.watchSignals = false;
        m_server = std::make_unique<PtyServer>(*m_responder, line);
        std::string why;
        if (!m_server->open(why)) {
            if (error)
                *error = QString::fromStdString(why);
            // On a failed open, everything built so far is released, leaving the line as Stop
            // leaves it.
            m_server.reset();
            m_responder.reset();
            m_map.reset();
            return false;
        }
        m_port = QString::fromStdString(m_server->clientPath());
        // The thread gets a raw pointer. This is only sound because Stop joins the thread before
        // resetting m_server.
        m_thread = std::thread([server = m_server.get()] { server->run(); });
        return true;
    }

    void Stop() override
    {
        // The server is told to stop before joining, otherwise run() would not return and join
        // would block.
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
        m_server.reset();
        m_responder.reset();
        m_map.reset();
        m_port.clear();
    }

    QString Port() const override { return m_port; }

private:
    std::unique_ptr<RegisterMap> m_map;
    std::unique_ptr<Responder> m_responder;
    std::unique_ptr<PtyServer> m_server;
    std::thread m_thread;
    QString m_port;
};

} // namespace

std::unique_ptr<TDemoLine> MakeDemoLine()
{
    return std::make_unique<TPtyDemoLine>();
}

QStringList DemoModels()
{
    QStringList names;
    for (const TModelRow &row : ModelTable())
        names << QLatin1String(row.name);
    return names;
}

QList<quint16> DemoVariants(const QString &model)
{
    QList<quint16> codes;
    if (const TModelRow *row = ModelRow(model))
        for (const auto &v : row->variants)
            codes << v.code;
    return codes;
}

bool DemoHasDarkDisplay(const QString &model)
{
    // The models drawn with a dark version of their picture.
    const TModelRow *row = ModelRow(model);
    // A model counts as having a dark display when its dark brand offset differs from its normal
    // one.
    return row && row->darkBrandOffset != row->brandOffset;
}

std::optional<TDemoChoice> ParseDemoChoice(const QString &text, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<TDemoChoice> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    TDemoChoice choice;
    const QString trimmed = text.trimmed();
    // Empty text chooses the first model in the table and that model's first variant.
    if (trimmed.isEmpty()) {
        choice.model = DemoModels().value(0);
        choice.variant = DemoVariants(choice.model).value(0);
        return choice;
    }
    // Letters name the model, optional digits the variant, and an optional "-dark" suffix the
    // display, in any case. For example, a model's letters followed by its variant digits and
    // "-DARK" match.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]+)(\\d*)(-dark)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(trimmed);
    const TModelRow *row = m.hasMatch() ? ModelRow(m.captured(1)) : nullptr;
    if (!row)
        return fail(QStringLiteral("unknown model '%1' (known: %2)").arg(trimmed, DemoModels().join(QStringLiteral(", "))));
    // The name is taken from the table, so the choice carries the table's spelling, not the typed
    // case.
    choice.model = QLatin1String(row->name);
    const QList<quint16> variants = DemoVariants(choice.model);
    if (m.captured(2).isEmpty()) {
        // value(0) gives 0 when the model lists no variants.
        choice.variant = variants.value(0);
    } else {
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok);
        if (!ok || !variants.contains(quint16(code))) {
            QStringList known;
            for (quint16 v : variants)
                known << QString::number(v);
            return fail(QStringLiteral("%1 has no variant %2 (known: %3)")
                            .arg(choice.model, m.captured(2), known.join(QStringLiteral(", "))));
        }
        choice.variant = quint16(code);
    }
    choice.dark = !m.captured(3).isEmpty();
    // A dark request for a model without a dark picture is rejected and not silently dropped.
    if (choice.dark && !DemoHasDarkDisplay(choice.model))
        return fail(QStringLiteral("%1 has no dark display").arg(choice.model));
    return choice;
}

TDemoController::TDemoController(TControllerConnection &link, QObject *parent)
    : QObject(parent), m_link(link)
{
    m_watchTimer.setInterval(kWatchIntervalMs);
    connect(&m_watchTimer, &QTimer::timeout, this, &TDemoController::Watch);
    m_watch.setPortLister([this] { return m_candidates; });
    m_watch.setTimeoutMs(TControllerConnection::kScanTimeoutMs);
    connect(&m_watch, &TesselScanner::finished, this, [this](bool found, const QString &port) {
        if (!found || !Active())
            return;
        emit realControllerFound(port);
        End();
    });
}

TDemoController::~TDemoController()
{
    m_watchTimer.stop();
    m_watch.Abort();
    if (m_line)
        m_line->Stop();
}

QString TDemoController::Port() const
{
    return m_line ? m_line->Port() : QString();
}

bool TDemoController::Start(const TDemoChoice &choice, QString *error)
{
    TDemoChoice chosen = choice;
    // A variant of 0 means no variant was given, so the model's first variant is used.
    if (chosen.variant == 0)
        chosen.variant = DemoVariants(chosen.model).value(0);
    auto line = MakeDemoLine();
    if (!line->Start(chosen, error))
        return false;
    // The new line is running before the old one is touched, so a failed start leaves the current
    // demo as it was.
    const std::unique_ptr<TDemoLine> previous = std::exchange(m_line, std::move(line));
    m_choice = chosen;
    // The session counter is shared by all instances, so each started demo gets a nonzero id
    // different from the one before it.
    static quint32 lastSession = 0;
    m_link.demoSession = ++lastSession;
    // Whatever link was open (a real controller's, or an earlier demo's) gives
    // way before the controller behind it goes.
    m_link.SwitchTo(m_line->Port());
    if (previous)
        previous->Stop();
    // A controller already on the machine was passed over for the demo: only
    // one plugged in from now on ends it.
    m_passedOver = PresentPorts();
    m_watchTimer.start();
    emit started();
    return true;
}

void TDemoController::Leave()
{
    if (m_line)
        End();
}

QStringList TDemoController::PresentPorts() const
{
    // The demo's own port is filtered out so it is never scanned as a candidate.
    QStringList ports = ListSerialPorts();
#ifndef Q_OS_WIN
    // A port named in the environment is there once its device file is.
    ports.erase(std::remove_if(ports.begin(), ports.end(), [](const QString &p) { return !QFileInfo::exists(p); }),
                ports.end());
#endif
    // The demo's own port is never a real controller.
    ports.removeAll(Port());
    return ports;
}

void TDemoController::Watch()
{
    // Not while the port is lent to a firmware or logo transfer, nor twice at once.
    if (!m_line || m_link.otaMode || m_watch.IsScanning())
        return;
    // Only ports present now are candidates.
    const QStringList present = PresentPorts();
    // A port unplugged and plugged in again counts as new.
    for (qsizetype i = m_passedOver.size() - 1; i >= 0; --i)
        if (!present.contains(m_passedOver[i]))
            m_passedOver.removeAt(i);
    m_candidates.clear();
    for (const QString &port : present)
        if (!m_passedOver.contains(port))
            m_candidates << port;
    // A scan starts only when there is something to scan. The scanner's port lister returns
    // m_candidates, so the list must be filled before StartScan.
    if (!m_candidates.isEmpty())
        m_watch.StartScan();
}

// m_line must be set. Leave checks this before calling, and the scan handler only calls End when
// Active() holds.
void TDemoController::End()
{
    m_watchTimer.stop();
    m_watch.Abort();
    // demoSession is set to 0 before the switch, so the link no longer treats its port as the
    // demo's.
    m_link.demoSession = 0;
    m_link.SwitchTo(QString());
    // The link has let go of the port before the controller behind it goes.
    m_line->Stop();
    m_line.reset();
    // started and ended pair up, while the destructor stops the line without emitting ended.
    m_choice = {};
    emit ended();
}
