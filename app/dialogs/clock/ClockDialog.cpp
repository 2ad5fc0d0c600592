#include "app/dialogs/clock/ClockDialog.h"

#include "app/common/FormNames.h"

namespace belvor {

ClockDialog::ClockDialog() : Form(formNames::clock) {
    setWindowTitle(QStringLiteral("تعديل الوقت داخل الجهاز"));
    setBorder(Border::Fixed, QSize(321, 196));
}

} // namespace belvor
