#include "app/bells/ScheduleWindow.h"

#include "app/bells/TimetableFrame.h"
#include "app/common/FormNames.h"
#include "platform/data/DataControl.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/TextBox.h"

#include <QStringList>

namespace belvor {

namespace {
int slot(Timetable timetable) {
    return timetable == Timetable::WithFiveMinutes ? 0 : 1;
}

platform::DataControl* makeBinding(Timetable timetable, QWidget* parent, const QRect& place,
                                   const TimetableFrame* frame) {
    const TimetableInfo& info = bells::info(timetable);
    auto* binding = new platform::DataControl(parent, bells::text(info.binding));
    binding->setGeometry(place);
    binding->setCaption(bells::text(info.binding));
    binding->setDatabaseName(bells::text(bells::kStoreFile));
    binding->setRecordSource(bells::text(info.table));
    for (const Bell& bell : bells::of(timetable))
        binding->bind(frame->field(bell.number), bell.columnName());
    return binding;
}
} // namespace

ScheduleWindow::ScheduleWindow() : Form(formNames::schedule) {
    setWindowTitle(QStringLiteral("ضبط التوقيت"));
    setBorder(Border::Sizable, QSize(569, 480));

    // Made bottom first: Frame2, then Data2 on the window itself, then Frame1
    // on top. Data2 is seen with Frame2 and covered by Frame1.
    auto* withoutFive = new TimetableFrame(Timetable::WithoutFiveMinutes, this);
    bindings_[1] = makeBinding(Timetable::WithoutFiveMinutes, this, QRect(160, 264, 244, 20), withoutFive);
    auto* withFive = new TimetableFrame(Timetable::WithFiveMinutes, this);
    bindings_[0] = makeBinding(Timetable::WithFiveMinutes, withFive, QRect(88, 344, 281, 25), withFive);
    frames_[0] = withFive;
    frames_[1] = withoutFive;

    jjj_ = new platform::MultimediaControl(withFive, QStringLiteral("jjj"));
    jjj_->setGeometry(56, 376, 236, 30);
    player_ = jjj_;

    checks_ = std::make_unique<BellChecks>(
        this, [this](int bell) { return field(bell)->text(); },
        [this]() -> platform::mci::Player& { return player(); });

    openStore();
}

ScheduleWindow::~ScheduleWindow() = default;

void ScheduleWindow::openStore() {
    // The bindings open by themselves as the window is made. Both usually
    // fail for one reason (no file, not a database): say it once.
    QStringList problems;
    for (platform::DataControl* binding : bindings_) {
        const platform::data::Status status = binding->open();
        if (!status.ok() && !problems.contains(status.message))
            problems.append(status.message);
    }
    if (!problems.isEmpty())
        platform::messageBox(problems.join(QLatin1Char('\n')), platform::mb::Exclamation);
}

void ScheduleWindow::onLoad() {
    frame(Timetable::WithoutFiveMinutes)->hide();
    frame(Timetable::WithFiveMinutes)->show();
}

TimetableFrame* ScheduleWindow::frame(Timetable timetable) const {
    return frames_[slot(timetable)];
}

platform::TextBox* ScheduleWindow::field(int bell) const {
    return frame(bells::bell(bell).timetable)->field(bell);
}

QLabel* ScheduleWindow::label(int bell) const {
    return frame(bells::bell(bell).timetable)->label(bell);
}

platform::UiTimer* ScheduleWindow::timer(int bell) const {
    return checks_->timer(bell);
}

platform::DataControl* ScheduleWindow::binding(Timetable timetable) const {
    return bindings_[slot(timetable)];
}

platform::mci::Player& ScheduleWindow::player() const {
    return *player_;
}

void ScheduleWindow::setPlayer(platform::mci::Player* player) {
    player_ = player ? player : jjj_;
}

void ScheduleWindow::arm(Timetable timetable) {
    checks_->arm(timetable);
}

} // namespace belvor
