#pragma once

#include <QString>

namespace platform::access {

struct MoveResult {
    bool ok = false;
    QString path;  // where the file went
    QString error; // the system's words when it did not
};

// Renames `from` to `to` in the same folder, failing rather than replacing a
// file that is already at `to`.
MoveResult moveWithoutReplacing(const QString& from, const QString& to);

// The name of the n-th backup of the store (n from 1): "<store>.access-backup",
// then "<store>.access-backup-2", "-3", ...
QString backupName(const QString& storePath, int n);

// Renames the store to the first of its backup names that is free.
MoveResult moveToBackup(const QString& storePath);

// Makes the renames in the folder of `fileInFolder` last through a power cut.
void syncFolder(const QString& fileInFolder);

} // namespace platform::access
