#include "cli/Printing.h"

#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "io/FileErrors.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The error of the first write to the standard output that failed, or 0.
// The stream buffers: a write fails when the buffer is passed on, which may
// be in a later call or in a flush before an error line.
int outputError = 0;

// The standard output was closed when mgi started: the first write to it
// is the error.
bool outputWasClosed = false;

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
    if (outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

void writeOut(const char *bytes, size_t size)
{
    if (outputWasClosed && outputError == 0)
        outputError = EBADF;
    if (outputError != 0)
        throw OutputFailure(outputError);
    errno = 0;
    if (std::fwrite(bytes, 1, size, stdout) != size) {
        noteOutputError();
        throw OutputFailure(outputError);
    }
}

} // namespace

void holdClosedOutputs()
{
    // The lowest free number is the one open() takes: standard input, when
    // it is closed too, is held for that moment and given up again.
    const bool inputClosed = isClosed(STDIN_FILENO);
    if (inputClosed)
        hold(STDIN_FILENO);
    if (isClosed(STDOUT_FILENO)) {
        outputWasClosed = true;
        hold(STDOUT_FILENO);
    }
    if (isClosed(STDERR_FILENO))
        hold(STDERR_FILENO);
    if (inputClosed)
        close(STDIN_FILENO);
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
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteOutputError();
    if (outputError == 0)
        return status;
    if (outputError == EPIPE)
        return exitOutputClosed;
    reportError(QStringLiteral("standard output"),
                outputWasClosed && outputError == EBADF ? QStringLiteral("closed") : fileErrorMessage(outputError));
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
    if (outputError == 0 && std::fflush(stdout) != 0)
        noteOutputError();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}
