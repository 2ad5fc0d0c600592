#pragma once

class QApplication;

namespace belvor {

// Names every window of the program in the forms registry.
void defineForms();

// Sets up the application, shows the main window and nothing else, and runs
// the event loop until the program ends.
int startUp(QApplication& app);

} // namespace belvor
