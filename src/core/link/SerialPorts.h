#pragma once

#include <QString>
#include <QStringList>

// The serial ports a discovery pass probes, in a stable order. When the
// environment variable TESSEL_SERIAL_PORTS is set (paths separated by ':',
// ';' on Windows) it is the list instead, in its order: it lets a technician
// point the suite at one adapter and lets the tests use pseudo-terminals.
QStringList ListSerialPorts();

// Only the printable characters (codes 32..126) of a port name.
QString SanitizePortName(const QString &name);

// Why a port cannot be used, in words for a one-line error; empty when it
// looks like a usable serial device.
QString DescribePortProblem(const QString &port);
