#pragma once

#include "link/PortProbe.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class TTextRegistry;

// What the home page shows once the search has gone on for a while without a
// controller: every port probed with why it failed, a hint for the usual
// causes, and a way to try one port by hand. The row of buttons at the bottom
// takes more buttons from elsewhere.
class TNoControllerPanel : public QWidget {
    Q_OBJECT
public:
    // How long the search runs before the panel is offered.
    static constexpr int kDelayMs = 10000;

    explicit TNoControllerPanel(TTextRegistry &texts, QWidget *parent = nullptr);

    // The ports of the last discovery pass.
    void ShowProbes(const QList<PortProbe> &probes);
    // Why a probe failed, in the language in use.
    static QString ReasonText(const PortProbe &probe);
    // The hint for these probes: cable and driver always, the dialout group
    // on Linux when a port refused for permission.
    static QString HintText(const QList<PortProbe> &probes);

    QLabel *title = nullptr;
    QListWidget *ports = nullptr;
    QLabel *hint = nullptr;
    QPushButton *btnTryPort = nullptr;
    QHBoxLayout *buttons = nullptr;

signals:
    // The user picked a port to try.
    void portChosen(const QString &port);

private:
    void refresh();

    QList<PortProbe> m_probes;
};
