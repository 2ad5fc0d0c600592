// wickle-test-host: a host that exists only for the end-to-end tests. It
// creates "Wickle.Nimbel" by its registered name as belvor does, builds the
// four-item menu, shows the icon with SetIcon, and prints on stdout every
// event it receives and where the icon stands:
//   icon X Y W H tray|standin      when the icon's place changes
//   event Click 1 ""              for each event, with its text in quotes
#include "platform/com/Components.h"
#include "platform/com/Picture.h"
#include "platform/com/UserControl.h"
#include "platform/shell/NotifyIcon.h"

#include <QApplication>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

using namespace platform::com;

namespace {

constexpr DispId kSetIcon = 0x6003000C;
constexpr DispId kIcon1 = 0x68030006;
constexpr DispId kAddMenu = 0x6003000E;
constexpr DispId kCreateMenu = 0x60030010;
constexpr DispId kPopUp = 0x68030003;

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QImage face(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(QColor(0xff, 0xff, 0x00));
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QRectF(0.5, 0.5, side - 1.0, side - 1.0));
    p.drawLine(side / 2, side / 2, side / 2, side / 5);
    return image;
}

Variant call(UserControl* c, DispId id, InvokeKind kind, const Args& args) {
    Result<Variant> r = c->invoke(id, kind, args);
    if (!r) {
        out() << "error " << r.error().number << " " << r.error().description << Qt::endl;
        return {};
    }
    return *r;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget window; // never shown, as the schedule window is hidden after Run

    Result<UserControl*> made = createControl(QStringLiteral("Wickle.Nimbel"), &window);
    if (!made) {
        out() << "error " << made.error().number << " " << made.error().description << Qt::endl;
        return 1;
    }
    UserControl* nimbel = *made;
    nimbel->initProperties();
    QObject::connect(nimbel, &UserControl::eventRaised, [](int number, const Args& args) {
        out() << "event " << (number == 1 ? "Click" : "DblClick") << " " << args.value(0).int16() << " \""
              << args.value(1).text() << "\"" << Qt::endl;
    });

    call(nimbel, kIcon1, InvokeKind::PropertySet, {Picture::icon({face(32), face(16)})});
    const Variant menu = call(nimbel, kCreateMenu, InvokeKind::Method, {});
    for (const char* item : {"اظهار البرنامج", "حول هذا البرنامج", "-", "اغلاق البرنامج"})
        call(nimbel, kAddMenu, InvokeKind::Method, {menu, QString::fromUtf8(item)});
    call(nimbel, kPopUp, InvokeKind::PropertyLet, {menu});
    call(nimbel, kSetIcon, InvokeKind::Method, {qint16(1), QStringLiteral("بيلفور")});

    QString last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&last] {
        const QList<platform::shell::IconInfo> icons = platform::shell::icons();
        if (icons.isEmpty())
            return;
        const QRect g = icons.front().geometry;
        if (g.isEmpty())
            return;
        const QString line = QStringLiteral("icon %1 %2 %3 %4 %5")
                                 .arg(g.x())
                                 .arg(g.y())
                                 .arg(g.width())
                                 .arg(g.height())
                                 .arg(icons.front().inTray ? "tray" : "standin");
        if (line != last)
            out() << line << Qt::endl;
        last = line;
    });
    watch.start(100);
    return app.exec();
}
