// Writes the program's clock-face icon as PNG files for the desktop's icon
// theme, drawn by the same code that draws the icon inside the program:
//   belvor-make-icons OUTDIR SIZE...   writes OUTDIR/<SIZE>x<SIZE>/apps/belvor.png,
// the layout of an icon theme.
#include "app/common/ProgramIcon.h"

#include <QDir>
#include <QImage>
#include <QTextStream>

int main(int argc, char* argv[]) {
    // Drawing into an image needs no screen, and so no application object.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: belvor-make-icons OUTDIR SIZE...\n";
        return 2;
    }
    const QDir out(args.at(1));
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 16 || size > 512) {
            err << "not an icon size: " << args.at(i) << "\n";
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = out.filePath(folder + QStringLiteral("/belvor.png"));
        if (!out.mkpath(folder) || !belvor::programIconImage(size).save(file, "PNG")) {
            err << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
