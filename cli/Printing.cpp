#include "cli/Printing.h"

#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/RunMgi.h"
#include "io/FileErrors.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's own, where no run gave others.
StreamsInUse::State standardStreams{STDIN_FILENO, stdout, stderr, false};
StreamsInUse::State *current = &standardStreams;

bool isClosed(int fd)
{
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// Holds the closed descriptor on /dev/null.
void hold(int fd)
{
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
    }
}

void noteOutputError()
{
    if (current->outputError == 0)
        current->outputError = errno != 0 ? errno : EIO;
}

void writeOut(const char *bytes, size_t size)
{
    if (current->outputClosed && current->outputError == 0)
        current->outputError = EBADF;
    if (current->outputError != 0)
        throw OutputFailure(current->outputError);
    errno = 0;
    if (std::fwrite(bytes, 1, size, current->output) != size) {
        noteOutputError();
        throw OutputFailure(current->outputError);
    }
}

} // namespace

StreamsInUse::StreamsInUse(const MgiStreams &streams)
    : m_state{streams.input, streams.output, streams.errors, streams.outputClosed},
      m_before(current)
{
    current = &m_state;
}

StreamsInUse::~StreamsInUse()
{
    current = m_before;
}

QString standardInputPath()
{
    return QStringLiteral("/dev/fd/%1").arg(current->input);
}

bool holdClosedOutputs()
{
    // The lowest free number is the one open() takes: standard input, when
    // it is closed too, is held for that moment and given up again.
    const bool inputClosed = isClosed(STDIN_FILENO);
    if (inputClosed)
        hold(STDIN_FILENO);
    const bool outputClosed = isClosed(STDOUT_FILENO);
    if (outputClosed)
        hold(STDOUT_FILENO);
    if (isClosed(STDERR_FILENO))
        hold(STDERR_FILENO);
    if (inputClosed)
        close(STDIN_FILENO);
    return outputClosed;
}

void printOut(const QString &text)
{
    printOut(text.toUtf8());
}

void printOut(const QByteArray &utf8)
{
    writeOut(utf8.constData(), size_t(utf8.size()));
}

void printOut(QByteArrayView utf8)
{
    writeOut(utf8.data(), size_t(utf8.size()));
}

int finishOutput(int status)
{
    errno = 0;
    if (std::fflush(current->output) != 0 || std::ferror(current->output))
        noteOutputError();
    if (current->outputError == 0)
        return status;
    if (current->outputError == EPIPE)
        return exitOutputClosed;
    reportError(QStringLiteral("standard output"), current->outputClosed && current->outputError == EBADF
                                                       ? QStringLiteral("closed")
                                                       : fileErrorMessage(current->outputError));
    return exitTrouble;
}

void reportError(const QString &where, const QString &message)
{
    QString line = QStringLiteral("mgi: ");
    if (!where.isEmpty())
        line += where + QStringLiteral(": ");
    line += message;
    if (!message.endsWith(u'.') && !message.endsWith(u'?'))
        line += u'.';
    line = visibleText(line);
    // A message may quote a cell or a name of any length: its line is cut
    // in the middle, so that what went wrong, at its end, is still there.
    if (line.size() > longestErrorLine) {
        qsizetype head = longestErrorLine * 2 / 3;
        qsizetype tail = line.size() - (longestErrorLine - head - 1);
        if (line[head].isLowSurrogate())
            --head;
        if (line[tail].isLowSurrogate())
            ++tail;
        line = line.first(head) + u'\u2026' + line.sliced(tail);
    }
    const QByteArray bytes = (line + u'\n').toUtf8();
    // What came before the error comes before it on a terminal too.
    errno = 0;
    if (current->outputError == 0 && std::fflush(current->output) != 0)
        noteOutputError();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), current->errors);
}
