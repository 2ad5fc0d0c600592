#pragma once

#include "platform/com/PropertyPage.h"

class QLabel;

namespace platform {
class TextBox;
}

namespace wickle {

// The page General: BlinkRate of the first selected control, reached by its
// name through the control's late binding, so that it serves any control
// with a property of that name.
class General : public platform::com::PropertyPage {
    Q_OBJECT
public:
    explicit General(QWidget* parent = nullptr);

    platform::TextBox* textBox() const { return txtBlinkRate; }

protected:
    platform::com::Status selectionChanged() override;
    platform::com::Status applyChanges() override;

private:
    void txtBlinkRateChange();

    QLabel* lblBlinkRate;
    platform::TextBox* txtBlinkRate;
};

} // namespace wickle
