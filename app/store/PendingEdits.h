#pragma once

#include "app/store/ServerStore.h"
#include "platform/com/Result.h"

#include <QList>
#include <QString>

namespace belvor::store {

// Edits made here that the server has not taken yet, at most one per bell
// (the latest), kept in a small file beside the store so that an edit made
// offline survives the end of the program. Every change is saved at once.
class PendingEdits {
public:
    explicit PendingEdits(QString path);

    // Reads the file; a missing file is an empty queue. A file that cannot be
    // used is com::errc::PathFileAccess or InvalidFileFormat, and the queue
    // then starts empty.
    platform::com::Status load();
    const QList<Edit>& edits() const { return edits_; }
    bool contains(int bell) const;
    // Replaces any earlier edit of the same bell. The queue keeps it also
    // when the file cannot be saved (PathFileAccess).
    platform::com::Status put(const Edit& edit);
    // Drops the bell's edit if it is still `edit` (a later one stays).
    platform::com::Status settle(const Edit& edit);

private:
    platform::com::Status save();

    QString path_;
    QList<Edit> edits_;
};

} // namespace belvor::store
