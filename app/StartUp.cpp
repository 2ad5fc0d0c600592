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
#include "app/unattended/ProgramOptions.h"
#include "platform/session/DisplayServer.h"
#include "platform/session/SingleInstance.h"
#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/DesktopStyle.h"
#include "platform/toolkit/Forms.h"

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
        store::shareStore(window->bells(), programJournal());
        return window;
    });
    define(formNames::clock, [] { return new ClockDialog; });
    define(formNames::about, [] { return new AboutBox; });
}

namespace {
// One copy per user session, since two would ring every bell twice: a later
// start has the running copy show its main window, as the icon's
// "اظهار البرنامج" does, and ends. Gives the exit code when this copy is to end.
std::optional<int> joinSession(QApplication& app) {
    using platform::session::SingleInstance;
    auto* instance = new SingleInstance(SingleInstance::runtimeFolder(), QStringLiteral("belvor"), &app);
    const SingleInstance::Claim claim = instance->claim();
    switch (claim.outcome) {
    case SingleInstance::Outcome::Handed:
        return 0;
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
    if (const std::optional<int> exitCode = joinSession(app))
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

    defineForms();
    if (!startUnattended(line, QApplication::arguments()))
        platform::forms::show(formNames::mainWindow);
    return app.exec();
}

} // namespace belvor
