#include "app/dialogs/clock/TimeFields.h"

#include "app/dialogs/clock/NumberText.h"
#include "platform/toolkit/TextBox.h"

namespace belvor {
namespace {
struct Range {
    int bottom;
    int top;
};
constexpr std::array<Range, TimeFields::kCount> kRanges{{{1, 12}, {0, 59}, {0, 59}}};

bool isDigitOrBackspace(int code) {
    return (code >= '0' && code <= '9') || code == platform::vk::Back;
}
} // namespace

TimeFields::TimeFields(QWidget* parent) : QObject(parent) {
    using platform::TextBox;
    for (int index = 0; index < kCount; ++index) {
        auto* box = new TextBox(parent, QStringLiteral("txtTime"));
        box->setProperty("index", index);
        // A drop would change a field without giving it the focus, and the
        // change rule would judge it against another field's remembered text.
        box->setAcceptDrops(false);
        fields_[static_cast<std::size_t>(index)] = box;
        connect(box, &TextBox::change, this, [this, index] { change(index); });
        connect(box, &TextBox::gotFocus, this, [this, index] { gotFocus(index); });
        connect(box, &TextBox::keyUp, this, [this, index] { trackCaret(index); });
        connect(box, &TextBox::mouseDown, this, [this, index] { trackCaret(index); });
        connect(box, &TextBox::mouseMove, this, [this, index] { trackCaret(index); });
        connect(box, &TextBox::keyDown, this, [this, index](int keyCode, int) { keyDown(index, keyCode); });
        connect(box, &TextBox::keyPress, this, [](int& code) {
            if (!isDigitOrBackspace(code))
                code = 0;
        });
    }
}

// Runs on every change of a field's text, also on the changes made here:
// those of the range rule and the arrow keys run the whole rule again, nested,
// while putting back the last text is guarded by bRestoring.
void TimeFields::change(int index) {
    if (bRestoring)
        return;
    platform::TextBox* box = field(index);
    if (numberText::read(box->text())) {
        sLastText = box->text();
        nLastCaret = box->selStart();
    } else {
        bRestoring = true;
        box->setText(sLastText);
        bRestoring = false;
        box->setSelStart(nLastCaret);
    }
    wrapIntoRange(index);
}

void TimeFields::wrapIntoRange(int index) {
    const Range range = kRanges[static_cast<std::size_t>(index)];
    platform::TextBox* box = field(index);
    // Read anew before each test: the first replacement changes the text.
    if (const auto value = numberText::read(box->text()); value && *value > range.top)
        box->setText(QString::number(range.bottom));
    if (const auto value = numberText::read(box->text()); value && *value < range.bottom)
        box->setText(QString::number(range.top));
}

// The whole one- or two-digit value is selected, so the first digit typed
// replaces it.
void TimeFields::gotFocus(int index) {
    platform::TextBox* box = field(index);
    box->setSelStart(0);
    box->setSelLength(2);
    sLastText = box->text();
    nLastCaret = box->selStart();
}

void TimeFields::trackCaret(int index) {
    nLastCaret = field(index)->selStart();
}

// The key goes on to the field afterwards; a field ignores Up and Down.
void TimeFields::keyDown(int index, int keyCode) {
    if (keyCode != platform::vk::Up && keyCode != platform::vk::Down)
        return;
    platform::TextBox* box = field(index);
    const auto value = numberText::read(box->text());
    if (!value)
        return;
    const int step = keyCode == platform::vk::Up ? 1 : -1;
    box->setText(QString::number(int{numberText::toInt16(*value)} + step));
}

} // namespace belvor
