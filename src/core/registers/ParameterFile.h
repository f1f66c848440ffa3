#pragma once

#include "ParameterStore.h"

#include <QString>
#include <QStringList>

#include <array>

// A complete parameter set as a ".par" file holds it: identification,
// limits, values and the three name lists (no calendar, curves or device
// identifier).
struct TParameterFileData {
    std::array<quint16, 25> Hold{};
    TParamArray minVal{};
    TParamArray maxVal{};
    TParamArray Parametro{};
    QStringList StringEA;
    QStringList StringSA;
    QStringList StringMot;
    // Keys the file lacks, grouped as "[Section] first..last"; they were
    // read as 0 (names as blank). A file cut short shows here.
    QStringList missingKeys;
};

namespace parfile {
inline const char *const kHold = "HoldPar";
inline const char *const kMin = "MinPar";
inline const char *const kMax = "MaxPar";
inline const char *const kParams = "Parametros";
// Written and matched as Latin-1 bytes.
inline const QString kInputs = QStringLiteral("Entradas Auxiliares");
inline const QString kOutputs = QStringLiteral("Saídas Auxiliares");
inline const char *const kEngines = "Motores";
} // namespace parfile

// ".par" is appended unless the name ends in exactly ".par" (case counts).
QString ParameterFileName(const QString &chosen);

// Reads and checks the whole file; on any error nothing is returned, so a
// bad file never half-replaces the store. Missing keys are no error here:
// they are listed in missingKeys for the caller to refuse or warn about.
bool ReadParameterFile(const QString &path, TParameterFileData &out, QString *error);

class TController;
// The set a file would hold: the given identification and values with the
// store's limits and name lists.
TParameterFileData StoreFileData(const TController &c, const quint16 *hold, const TParamArray &parametro);

// Writes the set onto the file (keeping its other keys), beside the old file
// first so a failure leaves the old file whole.
bool WriteParameterFile(const QString &path, const TParameterFileData &data, QString *error);
