#include "ui/ChangeMarks.h"

#include "record/WhatASaveStores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace {

// A triangle filling one corner of its control, in the highlight colour and
// outlined in the text colour, so that it stands out on light and dark
// palettes alike.
class ChangeMark : public QWidget
{
public:
    ChangeMark(QWidget *control, bool rightCorner) : QWidget(control), m_right(rightCorner)
    {
        setObjectName(control->objectName() + QStringLiteral("Changed"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Half a line of the control's text, so it grows with the scale.
        const int side = std::max(5, control->fontMetrics().height() / 2);
        setGeometry(m_right ? control->width() - side : 0, 0, side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = width();
        QPainterPath corner;
        if (m_right) {
            corner.moveTo(0.5, 0.5);
            corner.lineTo(side - 0.5, 0.5);
            corner.lineTo(side - 0.5, side - 0.5);
        } else {
            corner.moveTo(0.5, 0.5);
            corner.lineTo(side - 0.5, 0.5);
            corner.lineTo(0.5, side - 0.5);
        }
        corner.closeSubpath();
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawPath(corner);
    }

private:
    bool m_right;
};

// A jagged line along the foot of a control's text, as under a word a
// spelling check does not know, over the control's frame: nothing moves.
// Under a list's text it says the text is no entry; under a box, that a Save
// would store other than it shows.
class JaggedMark : public QWidget
{
public:
    JaggedMark(QWidget *control, const QString &suffix, const QRect &text) : QWidget(control)
    {
        setObjectName(control->objectName() + suffix);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // At the foot of the text, not of the control: a comparison's bar
        // takes the control's lower edge.
        const int height = 3;
        setGeometry(text.left(), std::max(0, text.bottom() + 1 - height), text.width(), height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 1.4));
        const qreal top = 0.7;
        const qreal bottom = height() - 0.7;
        QPainterPath line;
        line.moveTo(0, bottom);
        for (int x = 0; x < width(); x += 2)
            line.lineTo(x + 2, (x / 2) % 2 ? bottom : top);
        painter.drawPath(line);
    }
};

QWidget *notAnEntryMark(QComboBox *list)
{
    return new JaggedMark(list, QStringLiteral("NotAnEntry"), list->lineEdit()->geometry());
}

QWidget *storesOtherwiseMark(QLineEdit *box)
{
    // Inside the frame, under the text.
    const int frame = box->hasFrame() ? 2 : 0;
    return new JaggedMark(box, QStringLiteral("StoresOtherwise"),
                          box->rect().adjusted(frame, frame, -frame, -frame - 1));
}

} // namespace

ChangeMarks::ChangeMarks(const FieldControls &controls, EditHistory &history)
    : QObject(&history),
      m_controls(controls),
      m_history(history)
{
    connect(&history, &EditHistory::contentChanged, this, &ChangeMarks::update);
    for (const RecordField &field : recordFields())
        if (QComboBox *list = m_controls.list(field))
            list->installEventFilter(this);
        else if (QLineEdit *box = m_controls.box(field))
            box->installEventFilter(this);
    update();
}

bool ChangeMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *control = static_cast<QWidget *>(watched);
        if (const RecordField *field = m_history.fieldOf(control)) {
            const QString &line = m_entryLines[std::size_t(field->id)];
            if (!line.isEmpty()) {
                // Beside the control's own tooltip, which others may extend too.
                const QString own = control->toolTip();
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                                   own.isEmpty() ? line : own + u'\n' + line, control);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ChangeMarks::isMarked(const RecordField &field) const
{
    const QWidget *mark = m_marks[std::size_t(field.id)];
    return mark && !mark->isHidden();
}

void ChangeMarks::update()
{
    for (const RecordField &field : recordFields()) {
        const bool changed = m_history.isChanged(field);
        QWidget *&mark = m_marks[std::size_t(field.id)];
        QString &entryLine = m_entryLines[std::size_t(field.id)];
        QWidget *&entryMark = m_entryMarks[std::size_t(field.id)];
        const bool wasNoEntry = !entryLine.isEmpty();
        QComboBox *list = m_controls.list(field);
        QLineEdit *box = m_controls.box(field);
        if (list || box) {
            const EditSession &session = m_history.session();
            if (list)
                entryLine = session.notAnEntry(field);
            else if (changed || !box->text().isEmpty())
                // The blank window's empty boxes are not filled yet, rather
                // than wrong: a Load fills every one of them.
                entryLine =
                    whatASaveStores(field, FieldEntry{session.shown().texts[std::size_t(field.id)]}, session.record());
            else
                entryLine.clear();
            if (!entryLine.isEmpty() && !entryMark)
                entryMark = list ? notAnEntryMark(list) : storesOtherwiseMark(box);
            if (entryMark) {
                entryMark->setVisible(!entryLine.isEmpty());
                entryMark->raise();
            }
        }
        if (!changed && !mark && !wasNoEntry && entryLine.isEmpty())
            continue;
        QWidget *control = m_controls.control(field);
        if (!mark) {
            // The check box and the quality buttons have their boxes on the
            // left: their mark goes right.
            const bool right = qobject_cast<QCheckBox *>(control) || m_controls.isShownByButtons(field);
            mark = new ChangeMark(control, right);
        }
        mark->setVisible(changed);
        if (changed)
            mark->raise();
        QStringList description;
        if (changed)
            description << changedDescription();
        if (!entryLine.isEmpty())
            description << entryLine;
        control->setAccessibleDescription(description.join(u'\n'));
    }
}
