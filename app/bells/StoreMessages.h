#pragma once

#include "platform/access/AccessImport.h"

#include <QString>

namespace belvor::bells {

// What the user reads about carrying the store at `storePath` over from
// Access format; empty when nothing was done.
QString importMessage(const QString& storePath, const platform::access::ImportOutcome& outcome);

} // namespace belvor::bells
