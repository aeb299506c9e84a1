// Which of the instrument's two transfer dialects this program speaks. The standard program reads raw
// counts and calibration factors and computes the irradiance itself; the text-transfer program asks
// the instrument for calibrated values as text. A program speaks one dialect from start to end: the
// build option chooses it, and only a test program switches it, before anything reads it.
#pragma once

namespace fc {

bool textTransfer();
void setTextTransfer(bool on);

} // namespace fc
