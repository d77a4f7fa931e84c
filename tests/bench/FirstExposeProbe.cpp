// Linked into a program that the start-up benchmark launches. When the
// benchmark hands in its launch time, the probe waits for the first window
// the window system exposes, prints how long that took and which window it
// was, and ends the program through its own event loop, so the program shuts
// down the way it always does. Without the launch time the probe does nothing.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

constexpr const char *launchVariable = "MGIEDIT_BENCH_LAUNCH_NS";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The object name of the widget that owns the native window, so that the
// benchmark can tell the main window from an error box that came first.
QString widgetNameOf(const QWindow *window)
{
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget->objectName();
    }
    return window->objectName();
}

class FirstExposeWatch : public QObject
{
public:
    FirstExposeWatch(qint64 launchNs, QObject *parent) : QObject(parent), m_launchNs(launchNs) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Expose)
            return false;
        const auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isVisible() || !window->isExposed())
            return false;
        m_seen = true;
        const qint64 elapsed = monotonicNs() - m_launchNs;
        std::printf("first-expose-ns %lld window %s\n", static_cast<long long>(elapsed),
                    qPrintable(widgetNameOf(window)));
        std::fflush(stdout);
        // Queued, because quit() outside a running event loop is lost, and
        // so that the window finishes handling its expose first.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    qint64 m_launchNs;
    bool m_seen = false;
};

void installFirstExposeWatch()
{
    bool valid = false;
    const qint64 launchNs = qEnvironmentVariable(launchVariable).toLongLong(&valid);
    if (!valid)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstExposeWatch(launchNs, application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstExposeWatch)
