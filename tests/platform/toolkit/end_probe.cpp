// Ends the program from inside a nested event loop, or by unloading its last
// window, or waits for the session to end it (a signal, an exit from under
// the loop), and reports, on standard output, every handler that still ran and
// when the program's end was told. The toolkit test reads what it printed.
#include "platform/toolkit/Form.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {
class ProbeForm : public platform::Form {
public:
    ProbeForm() : Form(QStringLiteral("probe")) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        std::puts("close handler ran");
        Form::closeEvent(event);
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString where = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("loop");
    platform::forms::define(QStringLiteral("probe"), [] { return new ProbeForm; });
    platform::forms::show(QStringLiteral("probe"));
    QObject::connect(platform::program::lifetime(), &platform::program::Lifetime::ending, [] {
        std::puts("ending heard");
        std::fflush(stdout);
    });

    if (where == QLatin1String("session") || where == QLatin1String("exit")) {
        platform::program::endWithSession();
        QObject::connect(platform::program::lifetime(), &platform::program::Lifetime::ending, [] {
            std::printf("cause %d\n", int(platform::program::lifetime()->cause()));
            std::fflush(stdout);
        });
        QTimer::singleShot(0, [where] {
            std::puts("waiting");
            std::fflush(stdout);
            // As the toolkit does when the display's connection breaks.
            if (where == QLatin1String("exit"))
                QTimer::singleShot(0, [] { std::exit(1); });
        });
        app.exec();
        std::puts("returned from the event loop");
        return 3;
    }
    QTimer::singleShot(0, [where] {
        std::puts("handler started");
        std::fflush(stdout);
        if (where == QLatin1String("unload")) {
            // The close box of the last window: the event loop ends.
            platform::forms::unload(QStringLiteral("probe"));
        } else if (where == QLatin1String("loop")) {
            // A handler that lets events run, like the about box's scroller.
            QTimer::singleShot(0, [] { platform::program::end(); });
            for (int i = 0; i < 1000; ++i)
                platform::program::doEvents();
        } else {
            // A nested event loop, as a modal box or a popup menu runs.
            QEventLoop inner;
            QTimer::singleShot(0, [] { platform::program::end(); });
            inner.exec();
        }
        std::puts("handler went on after the end");
    });
    QTimer::singleShot(5, [] { std::puts("later handler ran"); });
    app.exec();
    std::puts("returned from the event loop");
    return 3;
}
