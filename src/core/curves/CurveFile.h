#pragma once

#include "Curves.h"

#include <QString>

// A sensor curve as its file (".tsr", ".psr", ".fsr") holds it: the 25
// points in tenths of an ohm and the direction box.
struct TCurveFileData {
    curves::TCurveWords ANsender{};
    bool InvBox = false;
};

namespace curvefile {
inline const char *const kPoints = "ANsenderPar";
inline const char *const kPointKey = "ANsender";
inline const char *const kInverse = "Inverse";
inline const char *const kInvBox = "InvBox";
} // namespace curvefile

// The extension is appended unless the name's last four characters are
// exactly it (case counts: "curva.TSR" becomes "curva.TSR.tsr").
QString CurveFileName(const QString &chosen, const QString &extension);

// Reads and checks the whole file first: a file that cannot be read, is no
// INI file, lacks any of the 25 points or holds a value out of range gives
// an error and nothing. A missing box reads as false.
bool ReadCurveFile(const QString &path, TCurveFileData &out, QString *error);

// Writes the curve onto the file, keeping its other keys, beside the old
// file first so a failure leaves the old file whole.
bool WriteCurveFile(const QString &path, const TCurveFileData &data, QString *error);
