/*
 * Reads a user-chosen file whole, under a size limit set by its kind, and reports every refusal as
 * a translated message in TCheckedFile. On Unix the file is opened without blocking and checked
 * through the open descriptor. Elsewhere it is checked by path, then opened and read.
 */
#include "CheckedFile.h"

#include "i18n/Translation.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QString tooLarge(qint64 limit)
{
    return Traduzir(QStringLiteral("Arquivo grande demais. Tamanho máximo em bytes: ")) +
           QString::number(limit);
}

QString notRegular()
{
    return Traduzir(QStringLiteral("Não é um arquivo comum (pasta, dispositivo ou canal)."));
}

QString cannotRead(const QString &why)
{
    return Traduzir(QStringLiteral("Não foi possível ler o arquivo: ")) + why;
}

QString notFound()
{
    return Traduzir(QStringLiteral("Arquivo não encontrado."));
}

} // namespace

qint64 CheckedFileLimit(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Parameters:
    case TFileKind::Curve:
    case TFileKind::Settings:
        // These kinds share a 1 MiB limit, as does any kind not listed below.
        return kMiB;
    case TFileKind::Firmware:
        return kLargestFirmwareImage;
    case TFileKind::Picture:
        // Far above any photograph a technician would crop to a logo.
        return 64 * kMiB;
    }
    return kMiB;
}

TCheckedFile readCheckedFile(TFileKind kind, const QString &path)
{
    TCheckedFile result;
    const qint64 limit = CheckedFileLimit(kind);
    if (path.isEmpty()) {
        result.error = notFound();
        return result;
    }
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking so opening a FIFO with no writer returns at once; no
    // controlling terminal taken from a tty either.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        result.error = err == ENOENT ? notFound() : cannotRead(QString::fromLocal8Bit(std::strerror(err)));
        return result;
    }
    struct stat st {};
    // fstat checks the file that was actually opened, so a path swapped after opening cannot slip
    // past the regular-file test.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error = notRegular();
        return result;
    }
    if (st.st_size > limit) {
        ::close(fd);
        result.error = tooLarge(limit);
        return result;
    }
    // Read up to one byte past the limit: a file growing while we read is
    // refused as well.
    QByteArray bytes;
    // One byte beyond the stated size: a read that fills it shows the file has grown since fstat.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // Once more than limit bytes have been read, reading stops; the check after the loop
            // then refuses the file.
            if (got > limit)
                break;
            // The buffer doubles but never past limit + 1. With a 1 MiB limit and a stated size of
            // 10, 11 bytes fill it, and the next size is min(22, 1048577).
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(limit) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            result.error = cannotRead(QString::fromLocal8Bit(std::strerror(err)));
            return result;
        }
        // A read of zero bytes is end of file; a non-blocking read that has to wait returns an
        // error here instead.
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > limit) {
        result.error = tooLarge(limit);
        return result;
    }
    // The buffer keeps only the bytes actually read, dropping the spare capacity.
    bytes.truncate(got);
    result.bytes = bytes;
    return result;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = notFound();
        return result;
    }
    if (!info.isFile()) {
        result.error = notRegular();
        return result;
    }
    if (info.size() > limit) {
        result.error = tooLarge(limit);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = cannotRead(file.errorString());
        return result;
    }
    // Reading limit + 1 bytes catches a file that grew between the size check and the read.
    result.bytes = file.read(limit + 1);
    if (result.bytes.size() > limit) {
        result.bytes.clear();
        result.error = tooLarge(limit);
    }
    return result;
#endif
}
