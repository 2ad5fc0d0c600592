#pragma once

#include "app/journal/Journal.h"

#include <QObject>

namespace belvor {

class BellCore;

// Records what the bells do in a journal: each arming and silencing, each
// bell time changed (when the field's editing ends, old and new text), and
// each sounding with what the player reported. The bells are only watched:
// their behaviour does not change. Goes with the bells.
class JournalRecorder : public QObject {
    Q_OBJECT
public:
    JournalRecorder(BellCore* core, Journal& journal);
};

// The program's journal, once startProgramJournal has run; nullptr before.
Journal* programJournal();

// Starts the program's journal: the file under the user's state folder, the
// system log and, for a bell that could not sound, a desktop notification
// (one per cause until a bell plays again: a muted speaker is told once).
// Records the start, and the end however the program ends.
void startProgramJournal(const QStringList& arguments);

// Records what `core` does in the program's journal, if it has one.
void recordInJournal(BellCore* core);

} // namespace belvor
