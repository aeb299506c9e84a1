// How a failed measurement is told to the operator: the texts a measurement worker reports when its
// run ends on an unexpected failure, and the dashboard's line that keeps the last failure in plain
// words until the next good measurement. The error log keeps the workers' own records.
#pragma once

#include "logic/workerresult.h"

#include <QDateTime>
#include <QString>

#include <exception>

namespace fc {

// Reported by a measurement worker whose run ends on an unexpected failure.
inline const QString kUnreadableReading =
    QStringLiteral("Error: The spectroradiometer sent an unreadable reading.");
inline const QString kUnreadableBandReply = QStringLiteral("Error: The RSB sent an unreadable reply.");
inline const QString kFilesNotWritten = QStringLiteral("Error: The measurement files could not be written.");
inline const QString kUnexpectedEnd =
    QStringLiteral("Error: The measurement ended unexpectedly; see the error log for the cause.");

// Reported by the shadow band measurement when the band did not answer (the run then ends without a
// next measurement). A port that is absent keeps the port's own text.
inline const QString kBandNoAnswer = QStringLiteral("Error: The RSB did not answer.");
QString bandFailureText(const QString& response);

// Whose reply was being read when the failure came.
enum class ReplySource { Spectroradiometer, Band };

// The report of an unexpected failure: a file that could not be written, a reply that did not read
// (a number that is none, too few fields), or anything else.
QString unexpectedFailureText(const std::exception& e, ReplySource source);

// A measurement worker's failure text as the cause of a failed measurement, in words an operator
// understands ("the spectroradiometer did not answer in time").
QString failureCause(const QString& response);

// "Last measurement failed at 00:41 UTC: " and the cause.
QString lastFailureLine(const QDateTime& utc, const QString& response);

} // namespace fc
