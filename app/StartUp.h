#pragma once

class QApplication;

namespace belvor {

// Names every window of the program in the forms registry.
void defineForms();

// Before the QApplication exists: picks the display server the program talks to.
void beforeApplication();

// Carries out the command line's options that need no window; then hands over
// to a copy of the program that already runs in this session (it shows its
// main window, or carries out --arm, and this start ends with 0, or with 1
// when it did not); otherwise sets up the application, shows the main window
// (or, with --arm, arms as Run does) and runs the event loop until the
// program ends.
int startUp(QApplication& app);

} // namespace belvor
