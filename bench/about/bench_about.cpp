// The about box left open: how much of one core its scroll takes and how
// evenly its frames come. The scroll as it waits for events between frames is
// measured against the same scroll spinning through them without waiting, in
// one run.
//
//   bench_about [seconds per variant, default 30]
#include "app/common/FormNames.h"
#include "app/dialogs/about/AboutBox.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/TickCount.h"
#include "platform/toolkit/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The scroll as first written: every pass processes what is pending and goes
// straight on, never sleeping.
class Spinning final : public platform::TickSource {
public:
    // Both variants read the same clock; only the waiting differs.
    quint32 tickCount() override { return platform::systemTickSource().tickCount(); }
    void waitForEvents(int) override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};

struct Result {
    double cpuPercent = 0;
    double medianFrameMs = 0;
    double p95FrameMs = 0;
    std::size_t frames = 0;
};

// Nearest rank on a sorted copy, for p from 0 to 1. With four values and p 0.5 the index is 0.5 *
// 3 + 0.5 = 2, the upper of the middle two.
double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(p * double(values.size() - 1) + 0.5)];
}

Result measure(platform::TickSource* source, int seconds) {
    std::vector<double> intervals;
    Clock::time_point last{};
    // Frames are timed by the box's text drawing: calls with DT_CALCRECT only measure text and are
    // passed over. The first draw has nothing before it, so it gives no interval.
    platform::gdi::setDrawTextSpy([&](const platform::gdi::DrawTextCall& call) -> std::optional<int> {
        if (!(call.format & platform::gdi::DT_CALCRECT)) {
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{})
                intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        return std::nullopt;
    });
    platform::setTickSource(source);

    // Queued before the box is shown, so that it closes even if show returns only once the box is
    // gone; the loop below serves a show that returns at once.
    QTimer::singleShot(seconds * 1000, [] { platform::forms::unload(belvor::formNames::about); });
    // Processor time is set against wall time: 1.5 s of it in 30 s comes to 5 %.
    const std::clock_t cpuBefore = std::clock();
    const Clock::time_point wallBefore = Clock::now();
    platform::forms::show(belvor::formNames::about);
    while (platform::forms::isLoaded(belvor::formNames::about))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();

    platform::setTickSource(nullptr);
    // The spy holds references to locals of this call, so it has to go before they do.
    platform::gdi::setDrawTextSpy({});
    return {100.0 * cpu / wall, percentile(intervals, 0.5), percentile(intervals, 0.95),
            intervals.size() + 1};
}

void report(const char* name, const Result& r) {
    std::printf(
        "%-9s cpu %6.2f %% of one core   frames %5zu   frame interval median %6.2f ms, p95 %6.2f ms\n", name,
        r.cpuPercent, r.frames, r.medianFrameMs, r.p95FrameMs);
}
} // namespace

int main(int argc, char* argv[]) {
    // Has to come before QApplication, which picks its platform when it is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Unloading the box closes the last window after the first variant, and the application must
    // live on for the second.
    QApplication::setQuitOnLastWindowClosed(false);
    // Text that is not a number reads as 0 and is raised to 1 second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    platform::forms::define(belvor::formNames::about, [] { return new belvor::AboutBox; });

    Spinning spinning;
    const Result waiting = measure(nullptr, seconds);
    const Result spun = measure(&spinning, seconds);
    std::printf("about box open %d s per variant\n", seconds);
    report("waiting", waiting);
    report("spinning", spun);
    std::printf("cpu ratio waiting/spinning %.3f; target: waiting under 5 %%, median frame 41 to 45 ms\n",
                spun.cpuPercent > 0 ? waiting.cpuPercent / spun.cpuPercent : 0.0);
    return 0;
}
