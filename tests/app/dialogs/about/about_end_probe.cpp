// Opens the about box and, once it scrolls, ends the program from a handler
// that runs inside the scroll. Prints what still ran; the about box test
// reads it.
#include "app/common/FormNames.h"
#include "app/dialogs/about/AboutBox.h"
#include "platform/gdi/DrawText.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/Program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::forms::define(belvor::formNames::about, [] { return new belvor::AboutBox; });
    int frames = 0;
    platform::gdi::setDrawTextSpy([&](const platform::gdi::DrawTextCall& call) -> std::optional<int> {
        if (!(call.format & platform::gdi::DT_CALCRECT) && ++frames == 3) {
            std::puts("scrolling");
            std::fflush(stdout);
            QTimer::singleShot(0, [] { platform::program::end(); });
        }
        return std::nullopt;
    });
    platform::forms::show(belvor::formNames::about);
    app.exec();
    std::puts("returned from the event loop");
    return 3;
}
