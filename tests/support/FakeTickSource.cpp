/*
 * Replaces a blocking wait with a step that runs first, so handlers processed afterwards see its
 * effects.
 */
#include "tests/support/FakeTickSource.h"

#include <QCoreApplication>
#include <algorithm>

namespace belvor::test {

void FakeTickSource::waitForEvents(int timeoutMs) {
    ++waits_;
    if (step_)
        step_(timeoutMs);
    else
        advance(quint32(std::max(timeoutMs, 0)));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace belvor::test
