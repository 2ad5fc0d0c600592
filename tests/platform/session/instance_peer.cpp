// Another copy of a program for the single-instance test: claims the place in
// the folder given, prints the outcome ("first", "handed", "alone", "failed")
// and, when first, stays and prints "shown" for every later start until it is
// killed.
#include "platform/session/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

using platform::session::SingleInstance;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), QStringLiteral("peer"));
    const auto claim = instance.claim(std::chrono::seconds(10));
    static const char* const names[] = {"first", "handed", "alone", "failed"};
    std::printf("%s\n", names[int(claim.outcome)]);
    std::fflush(stdout);
    if (claim.outcome != SingleInstance::Outcome::First)
        return 0;
    QObject::connect(&instance, &SingleInstance::showRequested, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}
