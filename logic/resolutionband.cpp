/*
 * Maps a screen width to a filled ResolutionBand and derives style text and a pixel number from
 * its fields. resolutionBandFor starts from withStands, then overrides what differs for the width.
 * Fields it does not touch keep the defaults of the struct, so changing a default also changes the
 * bands that rely on it.
 */
#include "logic/resolutionband.h"

namespace fc {

namespace {
// Spacers rise in steps of 5 from `first`: 25 gives 25, 30, 35 up to 55, and the padding text
// "25px;".
ResolutionBand withStands(int first) {
    ResolutionBand b;
    b.stand2 = first;
    b.stand3 = first + 5;
    b.stand4 = first + 10;
    b.stand5 = first + 15;
    b.stand6 = first + 20;
    b.stand7 = first + 25;
    b.stand8 = first + 30;
    b.stand2PadSize = QStringLiteral("%1px;").arg(first);
    return b;
}
} // namespace

ResolutionBand resolutionBandFor(int screenWidth) {
    // The tests run from wide to narrow and the first match wins, so 1919 falls to the 1600 band.
    if (screenWidth >= 1920) {
        ResolutionBand b = withStands(25);
        b.designColumnSize = 70;
        b.settingsSubtitleWidth = 500;
        b.menuWidth = QStringLiteral("200px;");
        b.dashGraphHeight = 560;
        b.welcomeSpacer = {248, 425};
        return b;
    }
    if (screenWidth >= 1600) {
        ResolutionBand b = withStands(20);
        b.designColumnSize = 62;
        b.settingsSubtitleWidth = 425;
        b.menuWidth = QStringLiteral("200px;");
        b.dashGraphHeight = 520;
        b.welcomeSpacer = {171, 335};
        return b;
    }
    // Shared start for widths below 1600; menuWidth stays "180px;" and dashGraphHeight 475 from
    // the defaults.
    ResolutionBand b = withStands(18);
    b.settingsSubtitleWidth = 350;
    b.welcomeSpacer = {90, 275};
    if (screenWidth >= 1366) {
        b.designColumnSize = 56;
        b.welcomeSpacer = {113, 263};
    } else if (screenWidth >= 1280) {
        b.designColumnSize = 50;
    } else {
        // Narrow screens get the wider column again so the dashboard panels keep their content.
        b.designColumnSize = 64;
        b.settingsSubtitleWidth = 300;
    }
    return b;
}

QString ResolutionBand::settingsSubtitleStyle() const {
    return QStringLiteral(
               "min-width: %1px; max-width: %1px; font-size: 24px; font-family: 'Open Sans', sans-serif; "
               "font-weight: 600;")
        .arg(settingsSubtitleWidth);
}

int ResolutionBand::menuWidthPixels() const {
    QString digits = menuWidth;
    // What is left must be plain digits: "200px;" becomes 200, while toInt gives 0 for text it
    // cannot read.
    digits.remove(QStringLiteral("px;"));
    return digits.toInt();
}

} // namespace fc
