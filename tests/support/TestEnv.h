#pragma once

#include "tests/support/RecordingClockSetter.h"

#include <QList>

namespace belvor::test {

// Puts the program's seams into recording mode for one test: ending the
// program and closing its last window are counted instead of exiting, and
// message boxes take scripted answers (or their default button, never
// blocking), and the computer's clock is never set:
// a recording setter stands in for it. The destructor unloads every window and
// puts the seams back.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    int ends() const { return ends_; }
    int lastWindowUnloads() const { return lastWindow_; }
    void answerMessageBoxes(const QList<int>& answers);
    const RecordingClockSetter& clockSetter() const { return clockSetter_; }

private:
    int ends_ = 0;
    int lastWindow_ = 0;
    RecordingClockSetter clockSetter_;
};

} // namespace belvor::test
