/*
 * Renames files by first asking the kernel for an atomic rename that refuses an occupied target,
 * and falls back to a hard link where that is not supported. The single move and the backup search
 * share this one helper, which returns 0 or an errno value. Their errors carry the system's text.
 * Flushing the folder is a separate call for after a rename.
 */
#include "platform/access/FileMoves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::access {
namespace {

constexpr int kMostBackups = 1000;

// Only EEXIST keeps its own error number, so a caller can tell an occupied target from other
// failures.
com::Error systemError(int error) {
    return {error == EEXIST ? com::errc::FileAlreadyExists : com::errc::PathFileAccess,
            QString::fromLocal8Bit(std::strerror(error))};
}

// rename(2) that never replaces: renameat2's RENAME_NOREPLACE where the file
// system has it, else a hard link (which cannot replace either) and unlink.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These three values mean the flag is not supported. Others, EEXIST included, are final and
    // must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

com::Status moveWithoutReplacing(const QString& from, const QString& to) {
    const int error = renameNoReplace(QFile::encodeName(from), QFile::encodeName(to));
    if (error != 0)
        return systemError(error);
    return {};
}

QString backupName(const QString& storePath, int n) {
    const QString first = storePath + QStringLiteral(".access-backup");
    // For a store "s", n = 1 gives "s.access-backup" and n = 2 gives "s.access-backup-2".
    return n <= 1 ? first : first + QLatin1Char('-') + QString::number(n);
}

com::Result<QString> moveToBackup(const QString& storePath) {
    const QByteArray from = QFile::encodeName(storePath);
    // The rename itself tests whether a name is free, so no other process can take it between a
    // check and the move. Only EEXIST moves on to the next n.
    for (int n = 1; n <= kMostBackups; ++n) {
        QString to = backupName(storePath, n);
        const int error = renameNoReplace(from, QFile::encodeName(to));
        if (error == 0)
            return to;
        if (error != EEXIST)
            return systemError(error);
    }
    return systemError(EEXIST);
}

void syncFolder(const QString& fileInFolder) {
    const int folder = ::open(QFile::encodeName(QFileInfo(fileInFolder).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace platform::access
