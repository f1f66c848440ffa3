// What the Wi-Fi tools print, and addresses as a user types them.
#include "FuzzSupport.h"

#include "network/NetworkSettings.h"

using namespace network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ParseNetshNetworks(text);
    (void)ParseNmcliNetworks(text);
    if (size < 256) {
        if (IsValidIP(text)) {
            // A valid address survives its trip through the controller's two halves.
            const quint32 ip = TextToIP(text);
            FUZZ_CHECK(TextToIP(IPToText(FromHalves(HighHalf(ip), LowHalf(ip)))) == ip);
        }
        (void)IsValidNetmask(text);
        for (int cursor : {0, int(text.size() / 2), int(text.size())})
            (void)FixAddressTyping(text, cursor);
    }
    return 0;
}
