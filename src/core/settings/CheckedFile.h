#pragma once

#include <QByteArray>
#include <QString>

// Every file the user points the suite at is read through here first: a
// named pipe, a device or a huge file chosen by mistake must neither hang
// the window nor fill the memory, and must say what is wrong before
// anything of it is applied.

enum class TFileKind {
    Parameters, // ".par"
    Curve,      // ".tsr", ".psr", ".fsr"
    Settings,   // config.ini
    Firmware,   // ".bin" images for either loader
    Picture,    // logo pictures
};

// The most bytes a file of the kind may hold.
qint64 CheckedFileLimit(TFileKind kind);

// The largest image the old loader can hand out: its count of full 256-byte
// frames is a 16-bit word, plus one short final frame. The current loader
// has no smaller limit.
inline constexpr qint64 kLargestFirmwareImage = 65535LL * 256 + 255;

struct TCheckedFile {
    QByteArray bytes;
    QString error; // empty when the file was read, else why not, in the user's language
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file if it is a regular file (a link to one counts) no
// larger than the kind allows. Opening never blocks, so a FIFO or a device
// is refused instead of waited on.
TCheckedFile readCheckedFile(TFileKind kind, const QString &path);
