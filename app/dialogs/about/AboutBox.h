#pragma once

#include "platform/toolkit/Form.h"

namespace belvor {

// frm5_minot, the about box with its scrolling credits.
class AboutBox : public platform::Form {
    Q_OBJECT
public:
    AboutBox();
};

} // namespace belvor
