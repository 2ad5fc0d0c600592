#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/common/Logging.h"
#include "app/common/ProgramIcon.h"
#include "app/dialogs/about/AboutBox.h"
#include "app/dialogs/clock/ClockDialog.h"
#include "app/journal/JournalRecorder.h"
#include "app/store/SharedStore.h"
#include "app/unattended/AwakeForBells.h"
#include "app/unattended/ProgramOptions.h"
#include "app/unattended/Unattended.h"
#include "platform/session/DisplayServer.h"
#include "platform/session/SingleInstance.h"
#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/DesktopStyle.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <optional>

namespace belvor {

void defineForms() {
    using platform::forms::define;
    define(formNames::mainWindow, [] { return new MainWindow; });
    define(formNames::schedule, [] {
        auto* window = new ScheduleWindow;
        recordInJournal(window->bells());
        keepAwakeForBells(window->bells());
        store::shareStore(window->bells(), programJournal());
        return window;
    });
    define(formNames::clock, [] { return new ClockDialog; });
    define(formNames::about, [] { return new AboutBox; });
}

namespace {
using platform::session::SingleInstance;

// What the running copy does with a later start's command line. A later
// start hands over only what it cannot do alone, that is --arm; the running
// copy reads it with the same parser and arms as that start would have,
// which the journal records. Its words go back to that start.
SingleInstance::Answer carryOutLater(const QStringList& request) {
    const CommandLine line = parseCommandLine(QStringList{QStringLiteral("belvor")} + request);
    if (line.action == CommandLine::Action::Error)
        return {false, line.error};
    if (line.action != CommandLine::Action::Run || line.arm.isEmpty())
        return {false, QStringLiteral("the running copy carries out --arm only")};
    const QList<Timetable> before = Unattended::watched();
    QList<Timetable> fresh;
    QStringList names;
    for (Timetable timetable : line.arm) {
        names << timetableOption(timetable);
        if (!before.contains(timetable))
            fresh << timetable;
    }
    if (fresh.isEmpty())
        return {true,
                QStringLiteral("the running copy already arms %1").arg(names.join(QStringLiteral(" and ")))};
    if (!armUnattended(fresh))
        return {false, QStringLiteral("the running copy could not arm: the timetable's window did not load")};
    return {true, QStringLiteral("the running copy armed %1").arg(names.join(QStringLiteral(" and ")))};
}

// One copy per user session, since two would ring every bell twice: a later
// start has the running copy show its main window, as the icon's
// "اظهار البرنامج" does, or carry out its --arm, and ends with 0, or with 1
// and the reason when the running copy did not answer or could not do it.
// Gives the exit code when this copy is to end.
std::optional<int> joinSession(QApplication& app, const CommandLine& line) {
    auto* instance = new SingleInstance(SingleInstance::runtimeFolder(), QStringLiteral("belvor"), &app);
    // Arming may load the timetable's window and open the store first.
    const QStringList request = line.arm.isEmpty() ? QStringList() : QApplication::arguments().mid(1);
    const SingleInstance::Claim claim =
        instance->claim(request.isEmpty() ? std::chrono::seconds(5) : std::chrono::seconds(15), request);
    switch (claim.outcome) {
    case SingleInstance::Outcome::Handed:
        if (!claim.detail.isEmpty())
            qCInfo(log::startup, "%s", qUtf8Printable(claim.detail));
        return 0;
    case SingleInstance::Outcome::Refused:
        qCWarning(log::startup, "a copy already runs and did not carry out \"%s\": %s",
                  qUtf8Printable(request.join(QLatin1Char(' '))), qUtf8Printable(claim.detail));
        return 1;
    case SingleInstance::Outcome::Failed:
        qCWarning(log::startup, "already running, but %s", qUtf8Printable(claim.detail));
        return 1;
    case SingleInstance::Outcome::Alone:
        qCWarning(log::startup, "%s; a second start would run a second copy", qUtf8Printable(claim.detail));
        break;
    case SingleInstance::Outcome::First:
        break;
    }
    QObject::connect(instance, &SingleInstance::showRequested,
                     [] { platform::forms::show(formNames::mainWindow); });
    instance->answerRequestsWith(carryOutLater);
    return std::nullopt;
}
} // namespace

void beforeApplication() {
    platform::session::chooseDisplayServer();
}

int startUp(QApplication& app) {
    const CommandLine line = parseCommandLine(QApplication::arguments());
    if (const std::optional<int> code = carryOutAlone(line))
        return *code;
    if (const std::optional<int> exitCode = joinSession(app, line))
        return *exitCode;
    QApplication::setApplicationName(QStringLiteral("belvor"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setWindowIcon(programIcon());
    // Every window, menu and message box in the forms' own typeface and look.
    platform::useDesktopStyle();
    QApplication::setFont(platform::defaultDesignFont());
    // Qt's own texts (Yes, No, OK, the fields' menus) in Arabic like the rest.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTexts);
    // A window hidden in the notification area keeps the program alive: it
    // ends when its last window unloads, not when the last one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // The session's end (logging out, a shutdown) ends the program in order.
    platform::program::endWithSession();

    defineForms();
    if (!startUnattended(line, QApplication::arguments()))
        platform::forms::show(formNames::mainWindow);
    return app.exec();
}

} // namespace belvor
