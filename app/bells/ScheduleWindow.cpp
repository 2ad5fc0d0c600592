#include "app/bells/ScheduleWindow.h"

#include "app/bells/StoreLayout.h"
#include "app/bells/StoreMessages.h"
#include "app/bells/TimetableFrame.h"
#include "app/bells/TrayControl.h"
#include "app/common/ExitConfirmation.h"
#include "app/common/FormNames.h"
#include "platform/access/AccessImport.h"
#include "platform/data/DataControl.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/TextBox.h"

#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace belvor {

const QString ScheduleWindow::kShowItem = QStringLiteral("اظهار البرنامج");
const QString ScheduleWindow::kAboutItem = QStringLiteral("حول هذا البرنامج");
const QString ScheduleWindow::kSeparator = QStringLiteral("-");
const QString ScheduleWindow::kExitItem = QStringLiteral("اغلاق البرنامج");
const QString ScheduleWindow::kTooltip = QStringLiteral("بيلفور");

namespace {
int slot(Timetable timetable) {
    return timetable == Timetable::WithFiveMinutes ? 0 : 1;
}

ScheduleWindow::Teller& teller() {
    static ScheduleWindow::Teller told;
    return told;
}

platform::DataControl* makeBinding(Timetable timetable, QWidget* parent, const QRect& place,
                                   const TimetableFrame* frame) {
    const TimetableInfo& info = bells::info(timetable);
    auto* binding = new platform::DataControl(parent, bells::text(info.binding));
    binding->setGeometry(place);
    binding->setCaption(bells::text(info.binding));
    binding->setDatabaseName(bells::text(bells::kStoreFile));
    binding->setRecordSource(bells::text(info.table));
    binding->setWording(bells::storeWords);
    for (const Bell& bell : bells::of(timetable))
        binding->bind(frame->field(bell.number), bell.columnName());
    return binding;
}
} // namespace

ScheduleWindow::ScheduleWindow() : Form(formNames::schedule) {
    setWindowTitle(QStringLiteral("ضبط التوقيت"));
    setBorder(Border::Sizable, QSize(569, 480));
    setFont(platform::defaultDesignFont());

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

    makeCommands();
    orderTabs();
    openStore();
    // After the store filled the fields: the core takes their times as the
    // ones an edit changes.
    BellCore::Fields fields{};
    for (const Bell& bell : bells::kTable)
        fields.at(size_t(bell.number - 1)) = field(bell.number);
    core_ = new BellCore(this, fields, jjj_);
    followStore();
    connect(core_, &BellCore::running, this, &ScheduleWindow::running);
    connect(core_, &BellCore::storeRemarked, this, [this](const QString& brief, const QString& detail) {
        for (platform::DataControl* binding : bindings_)
            binding->setRemark(brief, detail);
    });
    makeTray();
}

ScheduleWindow::~ScheduleWindow() {
    // Before the fields go: what waits is written, and the edits told.
    core_->finish();
}

void ScheduleWindow::tellTo(Teller given) {
    teller() = std::move(given);
}

void ScheduleWindow::tell(const QString& text, Said how) {
    if (const Teller& told = teller())
        return told(text, how);
    if (how != Said::Note)
        platform::messageBox(text, how == Said::Information ? platform::mb::Information
                                                            : platform::mb::Exclamation);
}

void ScheduleWindow::followStore() {
    core_->setStore({[this](int bell) {
                         const platform::DataControl* store = binding(bells::bell(bell).timetable);
                         return store->isSaved(field(bell));
                     },
                     [this](int patienceMs) {
                         for (platform::DataControl* binding : bindings_)
                             (void)binding->writeWaiting(patienceMs);
                     }});
    for (platform::DataControl* binding : bindings_) {
        connect(binding, &platform::DataControl::saved, core_, &BellCore::timeStored);
        connect(binding, &platform::DataControl::shown, core_, &BellCore::timesRead);
        connect(binding, &platform::DataControl::openedLate, this, [this, binding] {
            tell(bells::openedLateMessage(bells::text(bells::kStoreFile), binding->recordSource()),
                 Said::Note);
        });
    }
}

void ScheduleWindow::makeCommands() {
    struct Place {
        const char* name;
        QRect rect;
    };
    static const Place optionPlaces[2] = {{"Option1", {368, 8, 153, 25}}, {"Option2", {56, 8, 161, 25}}};
    for (Timetable t : {Timetable::WithFiveMinutes, Timetable::WithoutFiveMinutes}) {
        const Place& place = optionPlaces[slot(t)];
        auto* option = new QRadioButton(bells::text(bells::info(t).caption), this);
        option->setObjectName(QString::fromLatin1(place.name));
        option->setGeometry(place.rect);
        connect(option, &QRadioButton::clicked, this, [this, t] { showTimetable(t); });
        options_[slot(t)] = option;

        // The two Run buttons share one place; the visibility rule shows one.
        auto* run = new QPushButton(QStringLiteral("تشغيل"), this);
        run->setObjectName(t == Timetable::WithFiveMinutes ? QStringLiteral("Command1")
                                                           : QStringLiteral("Command2"));
        run->setGeometry(344, 424, 81, 33);
        connect(run, &QPushButton::clicked, this, [this, t] { runClick(t); });
        runs_[slot(t)] = run;
    }
    options_[0]->setChecked(true); // selected by the design

    refresh_ = new QPushButton(QStringLiteral("تحديث"), this);
    refresh_->setObjectName(QStringLiteral("Command4"));
    refresh_->setGeometry(256, 424, 81, 33);
    connect(refresh_, &QPushButton::clicked, this, &ScheduleWindow::refreshClick);

    close_ = new QPushButton(QStringLiteral("إغلاق"), this);
    close_->setObjectName(QStringLiteral("Command3"));
    close_->setGeometry(168, 424, 81, 33);
    connect(close_, &QPushButton::clicked, this, &ScheduleWindow::closeClick);
}

// Tab follows an Arabic reader: the option buttons at the top, right one
// first, where the window opens; then each frame's fields, its right column
// top to bottom before its left one, which is bell order; then the buttons at
// the bottom, right to left. The hidden frame's fields and Run button are
// passed over.
void ScheduleWindow::orderTabs() {
    QList<QWidget*> order{option(Timetable::WithFiveMinutes), option(Timetable::WithoutFiveMinutes)};
    for (int bell = 1; bell <= bells::kCount; ++bell)
        order.append(field(bell));
    order << runButton(Timetable::WithFiveMinutes) << runButton(Timetable::WithoutFiveMinutes) << refresh_
          << close_;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void ScheduleWindow::makeTray() {
    tray_ = new TrayControl(this);
    if (!tray_->exists()) {
        tell(tray_->failureMessage(), Said::Warning);
        return;
    }
    connect(tray_, &TrayControl::click, this, &ScheduleWindow::nimbelClick);
    connect(tray_, &TrayControl::dblClick, this, &ScheduleWindow::nimbelDblClick);
}

void ScheduleWindow::openStore() {
    // A store kept in Access format, as schools bring it, is carried over to
    // the store's own format first, once.
    using platform::access::ImportOutcome;
    const QString store = bells::text(bells::kStoreFile);
    const ImportOutcome carried = platform::access::importIfAccess(store, bells::storeLayout());
    if (carried.kind != ImportOutcome::NotAccess)
        tell(bells::importMessage(store, carried),
             carried.kind == ImportOutcome::Imported ? Said::Information : Said::Warning);

    // The bindings open by themselves as the window is made. Both usually
    // fail for one reason (no file, not a database): say it once.
    QStringList problems;
    for (platform::DataControl* binding : bindings_) {
        const QString problem = bells::storeWords(binding->open()).message;
        if (!problem.isEmpty() && !problems.contains(problem))
            problems.append(problem);
    }
    if (!problems.isEmpty())
        tell(problems.join(QLatin1Char('\n')), Said::Warning);
}

void ScheduleWindow::onLoad() {
    const qint32 menu = tray_->createMenu();
    for (const QString& item : {kShowItem, kAboutItem, kSeparator, kExitItem})
        tray_->addMenu(menu, item);
    tray_->setPopUp(menu);

    frame(Timetable::WithoutFiveMinutes)->hide();
    frame(Timetable::WithFiveMinutes)->show();
    runButton(Timetable::WithoutFiveMinutes)->hide();
}

void ScheduleWindow::showTimetable(Timetable timetable) {
    const Timetable other =
        timetable == Timetable::WithFiveMinutes ? Timetable::WithoutFiveMinutes : Timetable::WithFiveMinutes;
    frame(timetable)->show();
    frame(other)->hide();
    runButton(timetable)->show();
    runButton(other)->hide();
}

void ScheduleWindow::runClick(Timetable timetable) {
    if (!option(timetable)->isChecked()) {
        platform::forms::unload(formNames::mainWindow);
        return;
    }
    core_->run(timetable);
}

// What Run does to the windows, also when the core runs a timetable that
// nobody chose here: the timetable's option is chosen as a click would.
void ScheduleWindow::running(Timetable timetable) {
    platform::forms::unload(formNames::mainWindow);
    if (!option(timetable)->isChecked()) {
        option(timetable)->setChecked(true);
        showTimetable(timetable);
    }
    if (tray_->exists())
        hide();
    else
        showMinimized(); // without the icon, the taskbar is the way back
    tray_->setIcon(1, kTooltip);
}

void ScheduleWindow::refreshClick() {
    binding(Timetable::WithFiveMinutes)->refresh();
    binding(Timetable::WithoutFiveMinutes)->refresh();
}

void ScheduleWindow::closeClick() {
    confirmExit();
}

void ScheduleWindow::nimbelClick(qint16, const QString& value) {
    // The order of the comparisons is the menu's contract; the first match acts.
    if (value == kAboutItem)
        platform::forms::show(formNames::about);
    else if (value == kExitItem)
        confirmExit([this] { tray_->removeIcon(); });
    else if (value == kShowItem)
        platform::forms::show(formNames::mainWindow);
}

void ScheduleWindow::nimbelDblClick(qint16, const QString&) {
    platform::forms::show(formNames::mainWindow);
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
    return core_->timer(bell);
}

QRadioButton* ScheduleWindow::option(Timetable timetable) const {
    return options_[slot(timetable)];
}

QPushButton* ScheduleWindow::runButton(Timetable timetable) const {
    return runs_[slot(timetable)];
}

platform::DataControl* ScheduleWindow::binding(Timetable timetable) const {
    return bindings_[slot(timetable)];
}

} // namespace belvor
