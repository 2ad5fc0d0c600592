#pragma once

#include <QObject>

#include <functional>

// The program as a whole: ending it at once, letting events run from inside a
// handler, what happens when its last window unloads, and telling those who
// must record something that it ends.
namespace platform::program {

// Ends the program at once: no further handler runs, no window's closing
// handler runs, and the process exits with code 0. What was already handed to
// the store is committed, so nothing of it is lost. Lifetime::ending is
// emitted first.
void end();

// Processes every pending event once and returns, from inside a handler.
void doEvents();

// Called by the window registry when the last loaded window unloads: the event
// loop ends and the program returns from main with code 0.
void lastWindowUnloaded();

// Why the program ends, as Lifetime::cause() tells while ending is emitted.
enum class Cause {
    Running,     // it does not end (yet)
    Asked,       // end(): the program itself ended at once
    LoopEnded,   // the event loop ended: the last window unloaded
    Terminated,  // SIGTERM: the session or the system stops it
    HungUp,      // SIGHUP: the session it runs in ended
    DisplayLost, // the display's connection broke and the toolkit exits
    Exited,      // something else exited the process from under the program
};

// Says that the program ends, whichever way it ends.
class Lifetime : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Cause cause() const { return cause_; }
    // Says that the program ends for `cause`: emits ending, then ended.
    void end(Cause cause);

signals:
    // Emitted by end() before the process exits, as the event loop ends
    // after the last window unloaded (QCoreApplication::aboutToQuit), on
    // SIGTERM and SIGHUP and when the display is lost (see endWithSession).
    // After an end(), nothing else of the program runs: a listener does what
    // must be done now, and waits for nothing.
    void ending();
    // Emitted at once after ending, when all that its listeners had to do is
    // done: for a record of the end, which comes after what was done for it.
    void ended();

private:
    Cause cause_ = Cause::Running;
};

// The program's one Lifetime. Connect to it once the application object
// exists: it hears the event loop's end through that object.
Lifetime* lifetime();

// Lets the session end the program in order: SIGTERM and SIGHUP end it as
// end() does (ending is emitted with their cause, the exit code is 0), and a
// process exited from under the event loop, as the toolkit does when the
// display's connection breaks, emits ending (DisplayLost or Exited) on its
// way out, once the event loop has started. Called once, after the
// application object exists.
void endWithSession();

// Seam: puts `replacement` in place of the process's exit in end(), so that a
// test's process lives on; ending is still emitted first. Empty puts the exit
// back.
void setProcessExit(std::function<void()> replacement);

// Seam: puts `replacement` in place of ending the event loop when the last
// window unloads. Empty puts that back.
void setLoopExit(std::function<void()> replacement);

} // namespace platform::program
