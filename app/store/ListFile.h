#pragma once

#include "platform/com/Result.h"

#include <QJsonArray>
#include <QString>

namespace belvor::store {

// A list kept beside the store until the server has it (the pending edits,
// the pending soundings): a JSON array, written whole and atomically, and no
// file at all while the list is empty.

// The list in `path`, empty when there is no file; `what` names the items in
// the error for a file that is not a list.
platform::com::Result<QJsonArray> readList(const QString& path, const QString& what);
// Writes `list` over `path`, or removes the file when `list` is empty.
platform::com::Status writeList(const QString& path, const QJsonArray& list);

} // namespace belvor::store
