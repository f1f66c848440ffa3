// Firmware images as chosen from disk: loading and the signature checks.
#include "FuzzSupport.h"

#include "firmware/FirmwareTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    TFirmwareImage image;
    QString why;
    if (!image.Load(FuzzFile(QStringLiteral("image.bin"), data, size), &why))
        return 0;
    // Load must keep every input byte.
    FUZZ_CHECK(image.binData.size() == qsizetype(size));
    (void)image.sigCurrent();
    (void)image.sigOld();
    const QByteArray frame = TFirmwareTransfer::AnnouncementFrame(image.filesize, image.sigOld());
    // The announcement frame is always 17 bytes, whatever file size and signature it carries.
    FUZZ_CHECK(frame.size() == 17);
    return 0;
}
