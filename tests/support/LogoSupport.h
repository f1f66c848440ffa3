#pragma once

#include "display/Logo.h"

#include <QImage>

// The palette and indices a simulated controller received, read back from
// the indexed PNG it writes: the 46852 bytes as they went over the line, or
// nothing when the file is no such picture.
inline QByteArray ReceivedLogoBuffer(const QString &path)
{
    const QImage png(path);
    if (png.format() != QImage::Format_Indexed8 || png.width() != logo::kWidth || png.height() != logo::kHeight)
        return {};
    QByteArray out;
    const QList<QRgb> table = png.colorTable();
    for (int i = 0; i < logo::kPaletteEntries; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : 0;
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(qAlpha(c)));
    }
    for (int y = 0; y < png.height(); ++y)
        out.append(reinterpret_cast<const char *>(png.constScanLine(y)), png.width());
    return out;
}
