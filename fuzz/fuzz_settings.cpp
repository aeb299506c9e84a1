// The settings reader and writer: any bytes parse without a crash, and a store loaded from them is
// written and read back to the same values.
#include "base/failure.h"
#include "base/preferences.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QVariantHash values;
    try {
        values = fc::convertSettings(fc::parseSettingsText(bytes));
    } catch (const std::exception&) {
        return 0; // an unusable file: the store falls back to default.txt
    }
    auto& store = fc::Preferences::instance();
    store.replace(values, {});
    fc::SettingsPageValues page;
    page.port = store.text(QStringLiteral("serial_929_comport"));
    page.nsIndex = store.text(QStringLiteral("rsb_latit")).startsWith(QLatin1Char('-')) ? 1 : 0;
    page.latitudeText = store.text(QStringLiteral("rsb_latit")).mid(1);
    page.ewIndex = store.text(QStringLiteral("rsb_longit")).startsWith(QLatin1Char('-')) ? 1 : 0;
    page.longitudeText = store.text(QStringLiteral("rsb_longit")).mid(1);
    page.edgeAngle = store.text(QStringLiteral("rsb_edgeAngle"));
    page.coefficients = store.text(QStringLiteral("coefficients"));
    const QVariantHash again = fc::convertSettings(fc::parseSettingsText(store.settingsFileBytes(page)));
    // What the writer writes as loaded, and the page's own texts, come back unchanged.
    for (const char* key :
         {"wifi_networkType", "wifi_network", "wifi_pwd", "ssh_username", "ssh_password", "ssh_ipaddr",
          "serial_box_comport", "serial_box_baudrate", "serial_box_bytesize", "serial_box_stopbits",
          "serial_box_parity", "serial_929_comport", "rsb_edgeAngle", "coefficients"}) {
        if (again.value(QLatin1String(key)) != values.value(QLatin1String(key)))
            std::abort();
    }
    return 0;
}
