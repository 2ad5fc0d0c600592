#include "tests/support/TestEnv.h"

#include "platform/toolkit/Forms.h"

namespace belvor::test {

TestEnv::~TestEnv() {
    // Before the seams go back: an unloaded last window must still be counted.
    platform::forms::unloadAllNow();
}

int TestEnv::answer(const platform::MessageBoxRequest& box) {
    shown_.append(box);
    return answers_.isEmpty() ? box.defaultAnswer : answers_.takeFirst();
}

} // namespace belvor::test
