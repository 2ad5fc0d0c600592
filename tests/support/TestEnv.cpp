#include "tests/support/TestEnv.h"

#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Program.h"

namespace belvor::test {

TestEnv::TestEnv() {
    platform::program::setEndHook([this] { ++ends_; });
    platform::program::setLastWindowHook([this] { ++lastWindow_; });
    platform::messageBoxSeam::reset();
    platform::messageBoxSeam::answerUnscriptedWithDefault(true);
    platform::setClockSetter(&clockSetter_);
}

TestEnv::~TestEnv() {
    platform::forms::unloadAllNow();
    platform::messageBoxSeam::reset();
    platform::program::setEndHook({});
    platform::program::setLastWindowHook({});
    platform::setClockSetter(nullptr);
}

void TestEnv::answerMessageBoxes(const QList<int>& answers) {
    platform::messageBoxSeam::scriptAnswers(answers);
}

} // namespace belvor::test
