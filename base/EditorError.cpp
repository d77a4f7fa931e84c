/*
 * Keeps the QString message; what() returns its std::string copy.
 */
#include "base/EditorError.h"

EditorError::EditorError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}
