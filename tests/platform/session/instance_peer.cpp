// Another copy of a program for the single-instance test: claims the place in
// the folder given, with the rest of its arguments as its request, prints the
// outcome ("first", "handed", "alone", "failed", "refused") and the running
// copy's words on the next line; when first, stays and prints "shown" for
// every later start that asks it to show itself, and "asked" and the words
// of every request, which it carries out when the first word is "--ok",
// until it is killed.
#include "platform/session/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

using platform::session::SingleInstance;

namespace {
void say(const QString& text) {
    std::printf("%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QStringList request = QCoreApplication::arguments().mid(2);
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), QStringLiteral("peer"));
    const auto claim = instance.claim(std::chrono::seconds(10), request);
    static const char* const names[] = {"first", "handed", "alone", "failed", "refused"};
    say(QString::fromLatin1(names[int(claim.outcome)]));
    say(claim.detail);
    if (claim.outcome != SingleInstance::Outcome::First)
        return 0;
    QObject::connect(&instance, &SingleInstance::showRequested, [] { say(QStringLiteral("shown")); });
    instance.answerRequestsWith([](const QStringList& words) {
        say(QStringLiteral("asked ") + words.join(QLatin1Char('|')));
        const bool done = words.value(0) == QLatin1String("--ok");
        return SingleInstance::Answer{done,
                                      (done ? QStringLiteral("did ") : QStringLiteral("would not do ")) +
                                          words.join(QLatin1Char(' '))};
    });
    return app.exec();
}
