#pragma once

#include "app/bells/BellTable.h"

#include <QList>
#include <QString>

namespace belvor {

// The user's own XDG autostart entry, $XDG_CONFIG_HOME/autostart/belvor.desktop.
// It has the name of the package's entry, which is off, so that the user's
// entry replaces it; removing the user's entry turns the start off again.
namespace autostart {

QString entryPath();

// The entry's text: start `program` with each timetable armed, in `folder`.
QString entryText(const QString& program, const QString& folder, const QList<Timetable>& timetables);

// Writes the entry (or, with no timetable, removes it). Returns what was
// done, for the user, or false with the reason in `message`.
bool set(const QList<Timetable>& timetables, const QString& program, const QString& folder, QString* message);

} // namespace autostart
} // namespace belvor
