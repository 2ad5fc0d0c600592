#pragma once

#include "platform/com/Result.h"

#include <QString>

namespace platform::access {

// Renames `from` to `to` in the same folder, failing rather than replacing a
// file that is already at `to`. A failure is com::errc::FileAlreadyExists or
// PathFileAccess, with the system's words.
com::Status moveWithoutReplacing(const QString& from, const QString& to);

// The name of the n-th backup of the store (n from 1): "<store>.access-backup",
// then "<store>.access-backup-2", "-3", ...
QString backupName(const QString& storePath, int n);

// Renames the store to the first of its backup names that is free; where it
// went, or an error as moveWithoutReplacing's.
com::Result<QString> moveToBackup(const QString& storePath);

// Makes the renames in the folder of `fileInFolder` last through a power cut.
void syncFolder(const QString& fileInFolder);

} // namespace platform::access
