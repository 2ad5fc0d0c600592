// The sink's facts as the sound server describes it, from descriptions made
// here: the states a null sink cannot take (a card behind it, a port whose
// jack is empty) stand in for the hardware's.
#include "platform/mci/PulseFacts.h"

#include <QtTest>

using platform::mci::SinkFacts;

// Puts the enum into the meta-type system, so a QVariant can hold it: the port column of the data
// table is stored and fetched that way.
Q_DECLARE_METATYPE(SinkFacts::Port)

namespace {
// Channels start at zero and serve as both count and next index, so an empty list gives a volume
// of no channels. The list must fit in the fixed array of PA_CHANNELS_MAX values. The cast cuts
// the fraction: 60 percent of 65536 is 39321.6 and is stored as 39321, which reads back as about
// 59.999.
pa_cvolume volumeOf(std::initializer_list<double> percents) {
    pa_cvolume v{};
    for (double p : percents)
        v.values[v.channels++] = pa_volume_t(p * PA_VOLUME_NORM / 100.0); // NOLINT(*-constant-array-index)
    return v;
}
} // namespace

// The libpulse structures are filled by hand and passed straight to readSink and readSinkInput, so
// the tests need no running sound server.
class PulseFactsTest : public QObject {
    Q_OBJECT
private slots:
    void sinks_data() {
        QTest::addColumn<quint32>("card");
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<int>("mute");
        QTest::addColumn<QList<double>>("volume");
        QTest::addColumn<int>("portAvailable"); // -1: no port
        QTest::addColumn<bool>("isVirtual");
        QTest::addColumn<double>("loudest");
        QTest::addColumn<SinkFacts::Port>("port");
        QTest::newRow("null sink") << quint32(PA_INVALID_INDEX) << "abstract" << 0 << QList<double>{100, 100}
                                   << -1 << true << 100.0 << SinkFacts::Port::None;
        // A card index alone does not make a sink real: with card 3 behind it, the class
        // "abstract" still decides for virtual.
        QTest::newRow("null sink lent a card") << quint32(3) << "abstract" << 0 << QList<double>{100} << -1
                                               << true << 100.0 << SinkFacts::Port::None;
        // The two channels differ so that the rule shows: 30 and 60 must give 60, the loudest, and
        // not the mean of 45.
        QTest::newRow("speaker") << quint32(0) << "sound" << 0 << QList<double>{30, 60}
                                 << int(PA_PORT_AVAILABLE_UNKNOWN) << false << 60.0
                                 << SinkFacts::Port::Unknown;
        QTest::newRow("headphones in")
            << quint32(0) << "sound" << 0 << QList<double>{100, 100} << int(PA_PORT_AVAILABLE_YES) << false
            << 100.0 << SinkFacts::Port::Available;
        QTest::newRow("headphones out")
            << quint32(0) << "sound" << 0 << QList<double>{100, 100} << int(PA_PORT_AVAILABLE_NO) << false
            << 100.0 << SinkFacts::Port::Unavailable;
        // The empty class becomes a null pointer below, so here the card alone makes the sink a
        // real one. Mute is set along with a volume of zero, and each must be reported for itself.
        QTest::newRow("muted at zero")
            << quint32(1) << "" << 1 << QList<double>{0, 0} << -1 << false << 0.0 << SinkFacts::Port::None;
        // A volume above nominal is reported as it is, 150, and not cut to 100.
        QTest::newRow("over nominal")
            << quint32(1) << "" << 0 << QList<double>{150} << -1 << false << 150.0 << SinkFacts::Port::None;
    }
    void sinks() {
        QFETCH(quint32, card);
        QFETCH(QString, deviceClass);
        QFETCH(int, mute);
        QFETCH(QList<double>, volume);
        QFETCH(int, portAvailable);
        QFETCH(bool, isVirtual);
        QFETCH(double, loudest);
        QFETCH(SinkFacts::Port, port);

        pa_sink_port_info active{};
        active.name = const_cast<char*>("analog-output-headphones"); // NOLINT(*-const-cast)
        active.available = portAvailable;
        pa_sink_info info{};
        info.name = "alsa_output.pci-0000_00_1f.3.analog-stereo";
        info.description = "Built-in Audio Analog Stereo";
        info.card = card;
        info.mute = mute;
        info.volume = volumeOf({});
        for (double p : volume)
            info.volume.values[info.volume.channels++] = pa_volume_t(p * PA_VOLUME_NORM / 100.0);
        // No port at all is a null pointer, which differs from a port of unknown availability: the
        // first must give Port::None and the second Port::Unknown.
        info.active_port = portAvailable >= 0 ? &active : nullptr;

        SinkFacts facts;
        // The bytes need a name of their own, because the pointer from constData has to stay valid
        // through the readSink call.
        const QByteArray cls = deviceClass.toUtf8();
        platform::mci::readSink(info, deviceClass.isEmpty() ? nullptr : cls.constData(), facts);
        QVERIFY(facts.sinkKnown);
        QCOMPARE(facts.sink, QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo"));
        QCOMPARE(facts.description, QStringLiteral("Built-in Audio Analog Stereo"));
        QCOMPARE(facts.isVirtual, isVirtual);
        QCOMPARE(facts.muted, mute != 0);
        // The volume went through an integer of 65536 steps to 100 percent, about 0.0015 each, so
        // the exact percentage may not come back. The tolerance of 0.01 covers that rounding.
        QVERIFY2(qAbs(facts.volume - loudest) < 0.01, qPrintable(QString::number(facts.volume)));
        QCOMPARE(facts.portState, port);
        QCOMPARE(facts.port, portAvailable >= 0 ? QStringLiteral("analog-output-headphones") : QString());
    }

    // The stream's own mute and volume; a stream without a volume of its own
    // keeps the full one.
    void streams() {
        pa_sink_input_info input{};
        input.mute = 1;
        input.has_volume = 1;
        input.volume = volumeOf({0, 0});
        SinkFacts facts;
        platform::mci::readSinkInput(input, facts);
        QVERIFY(facts.streamMuted);
        QCOMPARE(facts.streamVolume, 0.0);
        // The volume field still holds the zeros from above. Getting 100 below therefore shows
        // that it is not read at all while has_volume is 0.
        input.has_volume = 0;
        input.mute = 0;
        // A fresh object, so that the full volume comes from its defaults or from this call and
        // not from the stream read before.
        SinkFacts plain;
        platform::mci::readSinkInput(input, plain);
        QVERIFY(!plain.streamMuted);
        QCOMPARE(plain.streamVolume, 100.0);
    }
};

QTEST_MAIN(PulseFactsTest)
#include "test_pulse_facts.moc"
