#pragma once

#include "platform/toolkit/Form.h"

namespace belvor {

// Form1, the schedule window.
class ScheduleWindow : public platform::Form {
    Q_OBJECT
public:
    ScheduleWindow();
};

} // namespace belvor
