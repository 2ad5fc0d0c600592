// A bare Qt program that only shows an icon in the notification area: what
// any Qt tray program costs on this machine, measured beside belvor.
//   bench_bare            the tray icon alone
//   bench_bare --window   also an empty window titled "bench_bare", so that
//                         start-up can be timed to a window being mapped
#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("bench_bare"));
    tray.show();

    QWidget window;
    if (QApplication::arguments().contains(QStringLiteral("--window"))) {
        window.setWindowTitle(QStringLiteral("bench_bare"));
        window.resize(406, 200);
        window.show();
    }
    return app.exec();
}
