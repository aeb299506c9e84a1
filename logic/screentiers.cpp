/*
 * Sorts a screen width into one of five tiers and picks the sizes of the window and of the graph
 * tool from that tier. Both windowTierFor and graphTier go through screenTierFor, so the width
 * limits stand in one place and a change there moves both. Sizes that a tier does not set come
 * from the defaults in the structs.
 */
#include "logic/screentiers.h"

namespace fc {

namespace {
// Seven spacers 5 apart from `first`: 18 gives 18, 23, 28 up to 48. The padding text repeats the
// first one with its unit.
WindowTier withStands(int first) {
    WindowTier b;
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

// Each test relies on the wider ones having failed, so their order matters: 1365 is Compact and
// 1279 is Narrow. Zero or a negative width also ends as Narrow.
ScreenTier screenTierFor(int screenWidth) {
    if (screenWidth >= 1920)
        return ScreenTier::Wide;
    if (screenWidth >= 1600)
        return ScreenTier::Large;
    if (screenWidth >= 1366)
        return ScreenTier::Medium;
    if (screenWidth >= 1280)
        return ScreenTier::Compact;
    return ScreenTier::Narrow;
}

WindowTier windowTierFor(int screenWidth) {
    const ScreenTier tier = screenTierFor(screenWidth);
    if (tier == ScreenTier::Wide) {
        WindowTier b = withStands(25);
        b.designColumnSize = 70;
        b.settingsSubtitleWidth = 500;
        b.menuWidth = QStringLiteral("200px;");
        b.dashGraphHeight = 560;
        b.welcomeSpacer = {248, 425};
        return b;
    }
    if (tier == ScreenTier::Large) {
        WindowTier b = withStands(20);
        b.designColumnSize = 62;
        b.settingsSubtitleWidth = 425;
        b.menuWidth = QStringLiteral("200px;");
        b.dashGraphHeight = 520;
        b.welcomeSpacer = {171, 335};
        return b;
    }
    // Medium, Compact and Narrow share these values and override some below; menu width and graph
    // height stay at the struct's defaults.
    WindowTier b = withStands(18);
    b.settingsSubtitleWidth = 350;
    b.welcomeSpacer = {90, 275};
    if (tier == ScreenTier::Medium) {
        b.designColumnSize = 56;
        b.welcomeSpacer = {113, 263};
    } else if (tier == ScreenTier::Compact) {
        b.designColumnSize = 50;
    } else {
        // Narrow screens get the wider column again so the dashboard panels keep their content.
        b.designColumnSize = 64;
        b.settingsSubtitleWidth = 300;
    }
    return b;
}

QString WindowTier::settingsSubtitleStyle() const {
    // The one arg call fills both %1 places, which makes minimum and maximum equal and so fixes
    // the width.
    return QStringLiteral(
               "min-width: %1px; max-width: %1px; font-size: 24px; font-family: 'Open Sans', sans-serif; "
               "font-weight: 600;")
        .arg(settingsSubtitleWidth);
}

int WindowTier::menuWidthPixels() const {
    QString digits = menuWidth;
    // Expects the "<number>px;" form, as in "180px;" giving 180; a value in another unit would
    // come out as 0.
    digits.remove(QStringLiteral("px;"));
    return digits.toInt();
}

namespace graph {

GraphTier graphTier(int desktopWidth) {
    switch (screenTierFor(desktopWidth)) {
    case ScreenTier::Wide:
        // The widest tier is the set of defaults in GraphTier itself.
        return {};
    case ScreenTier::Large:
        // Values are matched to the fields by position, so reordering GraphTier's members would
        // silently shift them. Here smallGap is 10, legendBuffer 40 and hintFontPx 14.
        return {10, 15, 20, 18, 16, 16, 40, 7, 14};
    // Medium, Compact and Narrow share one set, unlike in windowTierFor.
    default:
        return {8, 13, 18, 16, 14, 14, 30, 7, 12};
    }
}

} // namespace graph

} // namespace fc
