#include "app/bells/ScheduleWindow.h"

#include "app/common/FormNames.h"

namespace belvor {

ScheduleWindow::ScheduleWindow() : Form(formNames::schedule) {
    setWindowTitle(QStringLiteral("ضبط التوقيت"));
    setBorder(Border::Sizable, QSize(569, 480));
}

} // namespace belvor
