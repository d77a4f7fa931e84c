#include "ui/ChangeMarks.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>

namespace {

// A triangle filling one corner of its control, in the highlight colour and
// outlined in the text colour, so that it stands out on light and dark
// palettes alike.
class ChangeMark : public QWidget
{
public:
    ChangeMark(QWidget *control, bool rightCorner)
        : QWidget(control)
        , m_right(rightCorner)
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

} // namespace

ChangeMarks::ChangeMarks(const FieldControls &controls, EditHistory &history)
    : QObject(&history)
    , m_controls(controls)
    , m_history(history)
{
    connect(&history, &EditHistory::contentChanged, this, &ChangeMarks::update);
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
        if (!changed && !mark)
            continue;
        QWidget *control = m_controls.control(field);
        if (!mark) {
            // The check box and the quality buttons have their boxes on the
            // left: their mark goes right.
            const bool right = qobject_cast<QCheckBox *>(control) || field.kind == FieldKind::Quality;
            mark = new ChangeMark(control, right);
        }
        mark->setVisible(changed);
        if (changed)
            mark->raise();
        control->setAccessibleDescription(changed ? changedDescription() : QString());
    }
}
