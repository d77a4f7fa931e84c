#include "ui/TypingLimitEdit.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <memory>

TypingLimitEdit::TypingLimitEdit(int limit, QWidget *parent) : QLineEdit(parent), m_limit(limit)
{
}

template <typename Edit>
void TypingLimitEdit::keepWithinLimit(Edit &&edit)
{
    const QString before = text();
    const int cursor = cursorPosition();
    const int selectionStart = this->selectionStart();
    const int selectionLength = selectedText().size();

    edit();

    const qsizetype allowed = std::max<qsizetype>(m_limit, before.size());
    if (text().size() <= allowed)
        return;
    // The whole edit is refused, as a typed character that does not fit is.
    setText(before);
    if (selectionStart >= 0)
        setSelection(selectionStart, selectionLength);
    else
        setCursorPosition(cursor);
}

bool TypingLimitEdit::event(QEvent *event)
{
    // Every way in which the user changes the text arrives as one of these
    // (typing, paste keys, input methods, drops, middle-click paste).
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease: {
        bool handled = false;
        keepWithinLimit([&] { handled = QLineEdit::event(event); });
        return handled;
    }
    default:
        return QLineEdit::event(event);
    }
}

void TypingLimitEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Run the menu to its end here, so that a Paste from it is checked too.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    keepWithinLimit([&] { menu->exec(event->globalPos()); });
}
