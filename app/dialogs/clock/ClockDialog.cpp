#include "app/dialogs/clock/ClockDialog.h"

#include "app/common/FormNames.h"
#include "app/dialogs/clock/ClockRecord.h"
#include "app/dialogs/clock/TimeFields.h"
#include "platform/comctl/DTPicker.h"
#include "platform/comctl/UpDown.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/ClockSetter.h"
#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Labelled.h"
#include "platform/toolkit/TextBox.h"

#include <QLabel>
#include <QPushButton>

namespace belvor {
namespace {
constexpr QSize kClientSize(321, 196);

struct LabelDesign {
    const char* name;
    QRect rect;
    const char16_t* text;
};

constexpr LabelDesign kLabels[] = {
    {"Label1", {40, 16, 233, 41}, u"تعديل الوقت داخل جهاز الحاسب"},
    {"Label2", {248, 72, 33, 17}, u"الساعة"},
    {"Label3", {152, 72, 33, 17}, u"الدقيقة"},
    {"Label4", {32, 72, 73, 17}, u"صباحاً / مساءاً"},
};

// A push button of the design: its name, place and caption.
QPushButton* button(QWidget* parent, const char* name, const QRect& rect, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(rect);
    // Neither Enter nor Escape presses a button of this dialog.
    b->setAutoDefault(false);
    return b;
}
} // namespace

ClockDialog::ClockDialog()
    : Form(formNames::clock), times_(new TimeFields(this)),
      txtTime1_(new platform::TextBox(this, QStringLiteral("txtTime1"))),
      upDown1_(new platform::UpDown(this, QStringLiteral("UpDown1"))),
      dtpDate_(new platform::DTPicker(this, QStringLiteral("dtpDate"))),
      command1_(button(this, "Command1", {40, 152, 73, 25}, QStringLiteral("تعديل"))),
      command2_(button(this, "Command2", {200, 152, 73, 25}, QStringLiteral("إغلاق"))) {
    setWindowTitle(QStringLiteral("تعديل الوقت داخل الجهاز"));
    setBorder(Border::Fixed, kClientSize);
    // The designer's font for the window, which the captions and buttons take.
    setFont(platform::defaultDesignFont());

    for (const LabelDesign& design : kLabels) {
        auto* label = new QLabel(QString::fromUtf16(design.text), this);
        label->setObjectName(QLatin1String(design.name));
        label->setGeometry(design.rect);
    }
    auto* title = findChild<QLabel*>(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(platform::designFont(QStringLiteral("Andalus"), 14.25, true));

    const QFont fieldFont = platform::designFont(QStringLiteral("MS Sans Serif"), 9.75);
    const QRect fieldRects[TimeFields::kCount] = {{248, 96, 33, 25}, {152, 96, 33, 25}, {8, 48, 41, 33}};
    for (int index = 0; index < TimeFields::kCount; ++index)
        txtTime(index)->setGeometry(fieldRects[index]);
    for (int index : {TimeFields::Hour, TimeFields::Minute}) {
        txtTime(index)->setAlignment(Qt::AlignCenter);
        txtTime(index)->setFont(fieldFont);
    }
    txtTime(TimeFields::Second)->hide();

    txtTime1_->setGeometry(56, 96, 25, 25);
    txtTime1_->setAlignment(Qt::AlignCenter);
    txtTime1_->setFont(fieldFont);

    upDown1_->setGeometry(40, 96, 17, 25);
    upDown1_->setRange(0, 10);
    upDown1_->setIncrement(1);
    upDown1_->setWrap(false);

    // Each field is named by the caption above it; the arrows set the marker
    // and are named as it is.
    const auto caption = [this](const char* name) { return findChild<QLabel*>(QLatin1String(name)); };
    platform::labelFor(caption("Label2"), txtTime(TimeFields::Hour));
    platform::labelFor(caption("Label3"), txtTime(TimeFields::Minute));
    platform::labelFor(caption("Label4"), txtTime1_);
    upDown1_->setAccessibleName(txtTime1_->accessibleName());

    dtpDate_->setGeometry(0, 16, 105, 17);
    dtpDate_->hide();

    // The designer's tab order; hidden controls are passed over.
    const QList<QWidget*> tabOrder{dtpDate_,
                                   txtTime(TimeFields::Hour),
                                   txtTime(TimeFields::Minute),
                                   txtTime1_,
                                   upDown1_,
                                   txtTime(TimeFields::Second),
                                   command1_,
                                   command2_};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(txtTime1_, &platform::TextBox::keyDown, this,
            [this](int keyCode, int) { txtTime1KeyDown(keyCode); });
    connect(upDown1_, &platform::UpDown::change, this, &ClockDialog::upDown1Change);
    connect(command1_, &QPushButton::clicked, this, &ClockDialog::command1Click);
    connect(command2_, &QPushButton::clicked, this, &ClockDialog::command2Click);
}

platform::TextBox* ClockDialog::txtTime(int index) const {
    return times_->field(index);
}

// Reads the clock once, so that date, hour, minute and second belong to the
// same moment. Each assignment to a time field passes its change rule, which
// turns an hour of 0 into 12.
void ClockDialog::onLoad() {
    const QDateTime now = platform::clock().now();
    const QTime time = now.time();
    dtpDate_->setValue(now.date());
    const bool afternoon = time.hour() >= 12;
    txtTime(TimeFields::Hour)->setText(QString::number(afternoon ? time.hour() - 12 : time.hour()));
    txtTime1_->setText(afternoon ? kEvening : kMorning);
    txtTime(TimeFields::Minute)->setText(QString::number(time.minute()));
    txtTime(TimeFields::Second)->setText(QString::number(time.second()));
    // The hour field takes the focus once the dialog is shown.
    txtTime(TimeFields::Hour)->setFocus();
}

void ClockDialog::txtTime1KeyDown(int keyCode) {
    if (keyCode == platform::vk::Up)
        txtTime1_->setText(kMorning);
    else if (keyCode == platform::vk::Down)
        txtTime1_->setText(kEvening);
}

// The arrows stand at 0 when the dialog opens, whatever the marker shows.
void ClockDialog::upDown1Change() {
    const qint32 value = upDown1_->value();
    txtTime1_->setText(value == 0 ? kMorning : kEvening);
}

// The clock setter's answer is not looked at: a refusal leaves the clock and
// the dialog as they are. It comes later, the program running on meanwhile;
// a press while the answer is awaited starts nothing.
void ClockDialog::command1Click() {
    const ShownTime shown{dtpDate_->value(), txtTime(TimeFields::Hour)->text(), txtTime1_->text(),
                          txtTime(TimeFields::Minute)->text(), txtTime(TimeFields::Second)->text()};
    platform::clockSetter().setLocalTime(clockRecord(shown));
}

void ClockDialog::command2Click() {
    platform::forms::unload(objectName());
}

} // namespace belvor
