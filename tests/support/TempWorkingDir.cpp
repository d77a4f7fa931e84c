/*
 * Moves the process into a fresh QTemporaryDir for an object's lifetime, moves it back afterwards,
 * and writes test files into that directory; each failure throws.
 */
#include "tests/support/TempWorkingDir.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

TempWorkingDir::TempWorkingDir() : m_previous(QDir::currentPath())
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        throw std::runtime_error("cannot make a temporary working directory");
}

TempWorkingDir::~TempWorkingDir()
{
    // The destructor body runs before m_dir is destroyed, so the process leaves the directory
    // before it is removed.
    QDir::setCurrent(m_previous);
}

void TempWorkingDir::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

QString defaultNameListPath()
{
    return QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST);
}
