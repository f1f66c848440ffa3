#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// How the probe of one port ended in a discovery pass.
enum class PortProbeOutcome {
    Answered,     // a controller answered the heartbeat
    NoAnswer,     // the port opened but no valid reply came
    Busy,         // another program holds the port
    NoPermission, // the user may not open the port
    Missing,      // the port is gone (unplugged, never existed)
    Error         // any other failure of the port itself
};

// One port of one discovery pass; detail says in words what happened.
struct PortProbe {
    QString port;
    PortProbeOutcome outcome = PortProbeOutcome::NoAnswer;
    QString detail;
};

Q_DECLARE_METATYPE(PortProbe)

// The outcome of a port that could not be opened, from the system's error
// number; detail receives the system's words for it.
PortProbeOutcome ProbeOutcomeFromErrno(int error);

// Why a port that refused to open did so, found by looking at it again;
// used where the open call itself does not say.
PortProbeOutcome ClassifyUnopenablePort(const QString &port, QString *detail = nullptr);

const char *PortProbeOutcomeName(PortProbeOutcome outcome);
