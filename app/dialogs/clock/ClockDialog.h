#pragma once

#include "platform/toolkit/Form.h"

namespace belvor {

// Form3, the dialog that sets the computer's clock.
class ClockDialog : public platform::Form {
    Q_OBJECT
public:
    ClockDialog();
};

} // namespace belvor
