#pragma once

#include <QLineEdit>

// An edit box into which the user can type at most `limit` characters, while
// setText() still shows a longer text whole. QLineEdit::setMaxLength would cut
// such a text, and a record may hold names longer than the user may type.
// Deleting from an over-long text is allowed; making it longer is not.
class TypingLimitEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TypingLimitEdit(int limit, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    template <typename Edit>
    void keepWithinLimit(Edit &&edit);

    int m_limit;
};
