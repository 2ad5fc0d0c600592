#pragma once

#include <functional>

// The program as a whole: ending it at once, letting events run from inside a
// handler, and what happens when its last window unloads.
namespace platform::program {

// Ends the program at once: no further handler runs, no window's closing
// handler runs, and the process exits with code 0. What was already handed to
// the store is committed, so nothing of it is lost.
void end();

// Processes every pending event once and returns, from inside a handler.
void doEvents();

// Called by the window registry when the last loaded window unloads: the event
// loop ends and the program returns from main with code 0.
void lastWindowUnloaded();

// Seams for tests: replace what end() and lastWindowUnloaded() do. An empty
// function restores the real behaviour.
void setEndHook(std::function<void()> hook);
void setLastWindowHook(std::function<void()> hook);

} // namespace platform::program
