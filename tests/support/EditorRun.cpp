#include "tests/support/EditorRun.h"

#include "app/Startup.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

int visibleTopLevels(const char *name)
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            ++count;
    return count;
}

int runEditorWith(std::function<void(TForm1 &)> steps, const StartOptions &options, MainWindowReady ready)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, ready, steps = std::move(steps)] {
        auto *form1 = qobject_cast<TForm1 *>(topLevel("Form1"));
        if (!form1 || !form1->isVisible() || QApplication::activeModalWidget()
            || !form1->property(startUpDoneProperty).toBool())
            return;
        poll.stop();
        if (ready == MainWindowReady::Active && !QTest::qWaitForWindowActive(form1))
            qWarning("the main window did not become active");
        steps(*form1);
    });
    poll.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, qApp, [] {
        qWarning("the editor did not end within %d ms", runDeadlineMs);
        QCoreApplication::exit(exitCodeOfAHungRun);
    });
    deadline.start(runDeadlineMs);
    return runEditor(*qApp, options);
}

#include <QProcess>

#include <csignal>
#include <cstdio>

struct ChildEditor::Process
{
    QProcess process;
};

ChildEditor::ChildEditor(const QString &mode, const QStringList &arguments) : m_process(new Process)
{
    m_process->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->process.start(QCoreApplication::applicationFilePath(), QStringList{mode} + arguments);
}

ChildEditor::~ChildEditor()
{
    kill();
    delete m_process;
}

bool ChildEditor::waitUntilReady()
{
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("ready\n") && clock.elapsed() < runDeadlineMs) {
        if (!m_process->process.waitForReadyRead(int(runDeadlineMs - clock.elapsed())))
            break;
        said += m_process->process.readAllStandardOutput();
    }
    return said.contains("ready\n");
}

void ChildEditor::kill()
{
    if (m_process->process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process->process.processId()), SIGKILL);
    m_process->process.waitForFinished(runDeadlineMs);
}

void tellParentReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}
