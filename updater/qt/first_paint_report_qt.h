#pragma once

// For the start-up benchmark only (tools/bench/run_benchmarks.py): with
// QUARN_BENCH_FIRST_PAINT_SINCE_NS set to the CLOCK_MONOTONIC time (in nanoseconds) at
// which the benchmark spawned the program, the program prints "first-paint-ms N", the
// milliseconds since then, as soon as its first window has been painted, and ends there.
// Shared by the window and the minimal dialog program it is measured against, which links
// Qt alone: so this stays a header of Qt's own calls.

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class FirstPaintReport : public QObject {
public:
    // Watches `application` when the benchmark asks for it; else does nothing.
    explicit FirstPaintReport(QApplication& application) : m_since(std::getenv("QUARN_BENCH_FIRST_PAINT_SINCE_NS"))
    {
        if (m_since != nullptr) application.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued behind the paint under way, so that the whole window is painted first.
            QTimer::singleShot(0, [since = m_since] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const long double nowNs = static_cast<long double>(now.tv_sec) * 1e9L + now.tv_nsec;
                std::printf("first-paint-ms %.2f\n", static_cast<double>((nowNs - std::strtold(since, nullptr)) / 1e6L));
                std::fflush(stdout);
                // Nothing after the first paint is measured: no teardown either.
                _exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const char* m_since;
    bool m_seen = false;
};
