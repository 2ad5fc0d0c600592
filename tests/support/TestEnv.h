#pragma once

#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Program.h"
#include "tests/support/RecordingClockSetter.h"
#include "tests/support/ScopedSeam.h"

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
    TestEnv() = default;
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    int ends() const { return ends_; }
    int lastWindowUnloads() const { return lastWindow_; }
    // Answers for the next message boxes, in order; after them, each box takes
    // its default button.
    void answerMessageBoxes(const QList<int>& answers) { answers_ = answers; }
    // Every message box asked for, in order.
    const QList<platform::MessageBoxRequest>& shownMessageBoxes() const { return shown_; }
    const RecordingClockSetter& clockSetter() const { return clockSetter_; }

private:
    int answer(const platform::MessageBoxRequest& box);

    int ends_ = 0;
    int lastWindow_ = 0;
    QList<int> answers_;
    QList<platform::MessageBoxRequest> shown_;
    RecordingClockSetter clockSetter_;
    // Declared after what they count into, so put back before it goes.
    ScopedSeam<std::function<void()>> processExit_{platform::program::setProcessExit, [this] { ++ends_; }};
    ScopedSeam<std::function<void()>> loopExit_{platform::program::setLoopExit, [this] { ++lastWindow_; }};
    ScopedSeam<platform::MessageBoxAnswerer> messageBoxes_{
        platform::setMessageBoxAnswerer,
        [this](const platform::MessageBoxRequest& box) { return answer(box); }};
    ScopedSeam<platform::ClockSetter*> useClockSetter_{platform::setClockSetter, &clockSetter_};
};

} // namespace belvor::test
