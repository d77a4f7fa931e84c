#include "cli/Printing.h"

#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/RunMgi.h"
#include "io/FileErrors.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// The program's own, where no run gave others.
StreamsInUse::State standardStreams{STDIN_FILENO, stdout, stderr};
StreamsInUse::State *current = &standardStreams;

void noteOutputError()
{
    if (current->outputError == 0)
        current->outputError = errno != 0 ? errno : EIO;
}

void writeOut(const char *bytes, size_t size)
{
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
    : m_state{streams.input, streams.output, streams.errors}, m_before(current)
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
    reportError(QStringLiteral("standard output"), fileErrorMessage(current->outputError));
    return exitTrouble;
}

void reportError(const QString &where, const QString &message)
{
    QString line = QStringLiteral("mgi: ");
    if (!where.isEmpty())
        line += where + QStringLiteral(": ");
    line += message;
    if (!message.endsWith(u'.'))
        line += u'.';
    const QByteArray bytes = (withoutControls(line) + u'\n').toUtf8();
    // What came before the error comes before it on a terminal too.
    errno = 0;
    if (current->outputError == 0 && std::fflush(current->output) != 0)
        noteOutputError();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), current->errors);
}
