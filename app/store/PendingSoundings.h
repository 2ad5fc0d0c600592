#pragma once

#include "app/journal/SchoolReport.h"
#include "platform/com/Result.h"

#include <QList>
#include <QString>

namespace belvor::store {

// This computer's soundings that the server has not taken yet, kept in a
// small file beside the store so that neither a server gone mid-day nor the
// end of the program loses one. Every change is saved at once.
class PendingSoundings {
public:
    // At most this many wait; past it the oldest go (a server gone for weeks).
    static constexpr int kMax = 5000;

    explicit PendingSoundings(QString path);

    // Reads the file; a missing file is an empty queue. A file that cannot be
    // used is com::errc::PathFileAccess or InvalidFileFormat, and the queue
    // then starts empty.
    platform::com::Status load();
    const QList<SchoolSounding>& soundings() const { return soundings_; }
    // The queue keeps it also when the file cannot be saved (PathFileAccess).
    platform::com::Status add(const SchoolSounding& sounding);
    // Drops the sounding once the server has it.
    platform::com::Status settle(const SchoolSounding& sounding);

private:
    platform::com::Status save();

    QString path_;
    QList<SchoolSounding> soundings_;
};

bool sameSounding(const SchoolSounding& a, const SchoolSounding& b);

} // namespace belvor::store
