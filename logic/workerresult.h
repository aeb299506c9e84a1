// The result triple of an instrument worker: set before each of its notifications and handed to the
// receiver as a copy. A receiver compares a reply as a whole text.
#pragma once

#include <QString>

namespace fc {

struct WorkerResult {
    QString response;         // reply text, status text or failure text
    bool errorFlag = false;   // the step that produced the response failed
    QString detailedResponse; // the longer failure text; " " after a good exchange, empty with a status
};

} // namespace fc
