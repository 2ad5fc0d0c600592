#pragma once

#include "app/store/ServerStore.h"

#include <QList>
#include <QString>

namespace belvor::store {

// Edits made here that the server has not taken yet, at most one per bell
// (the latest), kept in a small file beside the store so that an edit made
// offline survives the end of the program. Every change is saved at once.
class PendingEdits {
public:
    explicit PendingEdits(QString path);

    // Reads the file; a missing file is an empty queue. Empty when read;
    // else why the file could not be used (the queue then starts empty).
    QString load();
    const QList<Edit>& edits() const { return edits_; }
    bool contains(int bell) const;
    // Replaces any earlier edit of the same bell.
    QString put(const Edit& edit);
    // Drops the bell's edit if it is still `edit` (a later one stays).
    QString settle(const Edit& edit);

private:
    QString save();

    QString path_;
    QList<Edit> edits_;
};

} // namespace belvor::store
