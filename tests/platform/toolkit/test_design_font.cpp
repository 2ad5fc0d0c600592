// The designer's faces stand in on a system without them.
#include "platform/toolkit/DesignFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

class DesignFontTest : public QObject {
    Q_OBJECT
private slots:
    // Where "Andalus" is missing, the clock dialog's title is drawn in Noto
    // Naskh Arabic, at the designed size and weight, with every letter of it.
    void andalusFallsBackToNaskh() {
        const QFont font = platform::designFont(QStringLiteral("Andalus"), 14.25, true);
        const QFontInfo drawn(font);
        const QString expected = QFontDatabase::hasFamily(QStringLiteral("Andalus"))
                                     ? QStringLiteral("Andalus")
                                     : QStringLiteral("Noto Naskh Arabic");
        QCOMPARE(drawn.family(), expected);
        QCOMPARE(drawn.pointSizeF(), 14.25);
        QVERIFY(drawn.bold());
        const QFontMetrics metrics(font);
        const QString title = QStringLiteral("تعديل الوقت داخل الجهاز").remove(QLatin1Char(' '));
        for (const QChar letter : title)
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
    }
};

QTEST_MAIN(DesignFontTest)
#include "test_design_font.moc"
