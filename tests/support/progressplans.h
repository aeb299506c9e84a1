// The progress the shadow band run reports, one "percent|step" entry per step: what the plan's own
// test walks and what the worker's test sees it announce.
#pragma once

#include <QStringList>

namespace fc::test {

// By day: "CP", "CALB", four spectra of two exchanges each, three moves and the park.
inline const QStringList kBandFourPositionsProgress{"0|Reading the solar position",
                                                    "7|Reading the calibration",
                                                    "14|Spectrum 1 of 4",
                                                    "28|Moving band",
                                                    "35|Spectrum 2 of 4",
                                                    "50|Moving band",
                                                    "57|Spectrum 3 of 4",
                                                    "71|Moving band",
                                                    "78|Spectrum 4 of 4",
                                                    "92|Parking band",
                                                    "100|Done"};
// At night: full shade only.
inline const QStringList kBandFullShadeProgress{"0|Reading the solar position",
                                                "12|Reading the calibration",
                                                "25|Spectrum 1 of 2",
                                                "50|Moving band",
                                                "62|Spectrum 2 of 2",
                                                "87|Parking band",
                                                "100|Done"};
// The text-transfer build at night, known once the solar position is read: four spectra, no moves.
inline const QStringList kBandTextTransferNightProgress{"0|Checking the spectroradiometer",
                                                        "6|Moving band",
                                                        "12|Reading the solar position",
                                                        "23|Moving band",
                                                        "30|Spectrum 1 of 4",
                                                        "46|Spectrum 2 of 4",
                                                        "61|Spectrum 3 of 4",
                                                        "76|Spectrum 4 of 4",
                                                        "92|Parking band",
                                                        "100|Done"};

} // namespace fc::test
