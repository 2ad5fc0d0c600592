/*
 * Puts the exit question and, unless refused, ends the program.
 */
#include "app/common/ExitConfirmation.h"

#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Program.h"

namespace belvor {

void confirmExit(const std::function<void()>& beforeEnd) {
    const int answer = platform::messageBox(kExitQuestion, kExitQuestionStyle, QString());
    if (answer == platform::mb::No)
        return;
    // Calling an empty std::function throws, and the default argument is empty.
    if (beforeEnd)
        beforeEnd();
    platform::program::end();
}

} // namespace belvor
