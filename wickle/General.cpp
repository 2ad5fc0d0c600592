/*
 * Shows and edits the blink rate of the first selected control on a property page. A new selection
 * fetches the rate through the control's late binding and puts it in the text box; editing the box
 * marks the page as changed, and applying sends the text back the same way. Errors of the control
 * are returned to the caller as they are.
 */
#include "wickle/General.h"

#include "platform/com/Screen.h"
#include "platform/com/UserControl.h"
#include "platform/toolkit/TextBox.h"

#include <QLabel>

namespace wickle {

using namespace platform::com;

namespace {
// Places in twips: left, top, width, height.
QRect place(int left, int top, int width, int height) {
    return {screen::pixelsX(left), screen::pixelsY(top), screen::pixelsX(width), screen::pixelsY(height)};
}

const QString kBlinkRate = QStringLiteral("BlinkRate");
} // namespace

General::General(QWidget* parent) : PropertyPage(parent) {
    setObjectName(QStringLiteral("General"));
    setWindowTitle(QStringLiteral("General"));
    resize(screen::pixelsX(5925), screen::pixelsY(3495));

    lblBlinkRate = new QLabel(QStringLiteral("BlinkRate:"), this);
    lblBlinkRate->setObjectName(QStringLiteral("lblBlinkRate"));
    lblBlinkRate->setGeometry(place(90, 120, 2700, 240));

    txtBlinkRate = new platform::TextBox(this, QStringLiteral("txtBlinkRate"));
    txtBlinkRate->setGeometry(place(90, 370, 2700, 330));
    // Connected last, so the set-up above cannot mark the page as changed.
    connect(txtBlinkRate, &platform::TextBox::change, this, &General::txtBlinkRateChange);
}

// BlinkRate of the first selected control, by its name.
static Result<Variant> blinkRate(const QList<UserControl*>& selected, InvokeKind kind,
                                 const Args& args = {}) {
    // front() needs a list that is not empty; both callers return early when nothing is selected.
    UserControl* first = selected.front();
    Result<DispId> id = first->idOfName(kBlinkRate);
    if (!id)
        return id.error();
    return first->invoke(*id, kind, args);
}

Status General::selectionChanged() {
    if (selectedControls().isEmpty())
        return {};
    Result<Variant> rate = blinkRate(selectedControls(), InvokeKind::PropertyGet);
    if (!rate)
        return rate.error();
    Result<QString> text = rate->toText();
    if (!text)
        return text.error();
    // A text that differs from the one shown raises the box's change signal, so filling the box
    // also marks the page as changed.
    txtBlinkRate->setText(*text);
    return {};
}

void General::txtBlinkRateChange() {
    setChanged(true);
}

// The text goes over as text: the late binding makes it the property's number.
Status General::applyChanges() {
    if (selectedControls().isEmpty())
        return {};
    // A text "1200" arrives as the number 1200; "fast" comes back as a type mismatch with the
    // control untouched.
    Result<Variant> set = blinkRate(selectedControls(), InvokeKind::PropertyLet, {txtBlinkRate->text()});
    if (!set)
        return set.error();
    return {};
}

} // namespace wickle
