#pragma once

#include "catalogue/Catalogue.h"
#include "registers/ParameterStore.h"

#include <QDateTime>

#include <array>
#include <optional>

// The printable configuration sheet: one self-contained HTML page (no
// scripts, no external files) that a browser prints or the command line
// turns into a PDF.
namespace catalogue {

// What only a controller gives: the holiday calendar and the three curves.
struct TControllerExtras {
    TCalendar feriado{};
    std::array<quint16, 75> anCurve{};
    QString deviceId;
};

struct TSheet {
    TSet set;
    QString source; // the file's path or the port
    QDateTime when;
    std::optional<TControllerExtras> extras;
};

// In the current language: identification, date, then every page the tree
// shows for the controller, grouped as the tree groups them, each title with
// its value as the page shows it; then the name lists, and the holidays and
// curves when read from a controller.
QString ConfigurationSheetHtml(const TSheet &sheet);

} // namespace catalogue
