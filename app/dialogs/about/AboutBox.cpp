#include "app/dialogs/about/AboutBox.h"

#include "app/common/FormNames.h"

namespace belvor {

AboutBox::AboutBox() : Form(formNames::about) {
    setWindowTitle(QStringLiteral("تعليمات حول البرنامج"));
    setBorder(Border::Fixed, QSize(339, 211));
}

} // namespace belvor
