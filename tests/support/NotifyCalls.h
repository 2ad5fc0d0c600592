#pragma once

#include "platform/shell/NotifyIcon.h"
#include "tests/support/ScopedSeam.h"

#include <QList>

namespace belvor::test {

// Every call to Shell_NotifyIconA made while it lives, in order.
class NotifyCalls {
public:
    const QList<platform::shell::NotifyCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    QList<platform::shell::NotifyCall> calls_;
    ScopedSeam<platform::shell::NotifySpy> seam_{
        platform::shell::setNotifySpy,
        [this](const platform::shell::NotifyCall& call) { calls_.append(call); }};
};

} // namespace belvor::test
