#include "ui/ControlLayout.h"

#include "record/FieldKinds.h"
#include "ui/CodedListBox.h"
#include "ui/TypingLimitEdit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QWidget *createControl(const ControlSpec &row, QWidget *parent)
{
    const QString text = QString::fromLatin1(row.text);
    switch (row.kind) {
    case ControlKind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::Edit:
        return new QLineEdit(parent);
    case ControlKind::NameEdit:
        return new TypingLimitEdit(longestName, parent);
    case ControlKind::ComboBox:
        return new CodedListBox(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::Button: {
        auto *button = new QPushButton(text, parent);
        // Enter presses a button while it has the focus, and only then:
        // outside a dialog there is no default button to steal it.
        button->setAutoDefault(true);
        return button;
    }
    case ControlKind::Bevel: {
        auto *bevel = new QFrame(parent);
        bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bevel->setLineWidth(1);
        bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
        return bevel;
    }
    case ControlKind::Panel: {
        auto *panel = new QFrame(parent);
        // A raised and a lowered one-pixel line: a ridge.
        panel->setFrameStyle(QFrame::Box | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setMidLineWidth(0);
        return panel;
    }
    }
    return nullptr;
}

QRect designRect(const ControlSpec &row, const QWidget *control)
{
    int width = row.width;
    if (row.kind == ControlKind::Label && width == 0)
        width = control->fontMetrics().horizontalAdvance(QString::fromLatin1(row.text));
    return QRect(row.left, row.top, width, row.height);
}

// Tab stops in the order the user meets them: a panel's children take the
// panel's place in the window's order.
std::vector<const ControlSpec *> tabSequence(std::span<const ControlSpec> table)
{
    std::vector<const ControlSpec *> topLevel;
    for (const ControlSpec &row : table)
        if (row.parent == nullptr && row.tab >= 0)
            topLevel.push_back(&row);
    std::ranges::stable_sort(topLevel, {}, &ControlSpec::tab);

    std::vector<const ControlSpec *> sequence;
    for (const ControlSpec *row : topLevel) {
        if (row->kind != ControlKind::Panel) {
            sequence.push_back(row);
            continue;
        }
        std::vector<const ControlSpec *> children;
        for (const ControlSpec &child : table)
            if (child.parent != nullptr && qstrcmp(child.parent, row->name) == 0 && child.tab >= 0)
                children.push_back(&child);
        std::ranges::stable_sort(children, {}, &ControlSpec::tab);
        sequence.insert(sequence.end(), children.begin(), children.end());
    }
    return sequence;
}

} // namespace

ControlSet buildControls(QWidget *surface, std::span<const ControlSpec> table, const LayoutScale &scale)
{
    ControlSet controls;
    controls.setSurface(surface);
    for (const ControlSpec &row : table) {
        // A row whose panel comes after it in the table, or nowhere, is a
        // fault of the table: it ends the program in every build, not only
        // where asserts are compiled in.
        QWidget *parent = row.parent ? controls.widget(QString::fromLatin1(row.parent)) : surface;
        if (!parent)
            qFatal("The control %s lies on %s, which the window has not made before it", row.name,
                   row.parent ? row.parent : "no surface");
        QWidget *control = createControl(row, parent);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(scale(designRect(row, control)));
        if (row.tab < 0 && row.kind != ControlKind::Panel)
            control->setFocusPolicy(Qt::NoFocus);
        controls.add(control->objectName(), control);
    }

    const std::vector<const ControlSpec *> sequence = tabSequence(table);
    for (std::size_t i = 1; i < sequence.size(); ++i)
        QWidget::setTabOrder(controls.require<QWidget>(QString::fromLatin1(sequence[i - 1]->name)),
                             controls.require<QWidget>(QString::fromLatin1(sequence[i]->name)));
    return controls;
}

QSize extentOf(std::span<const ControlSpec> table, const LayoutScale &scale)
{
    QSize extent;
    for (const ControlSpec &row : table) {
        if (row.parent != nullptr)
            continue;
        extent = extent.expandedTo(QSize(row.left + row.width, row.top + row.height));
    }
    return scale(extent);
}

QWidget *makeScrollingSurface(QWidget *window, QSize surfaceSize)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroller = new QScrollArea(window);
    scroller->setObjectName(QStringLiteral("ScrollBox"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(false);
    layout->addWidget(scroller);

    auto *surface = new QWidget;
    surface->setObjectName(QStringLiteral("Surface"));
    surface->setFixedSize(surfaceSize);
    scroller->setWidget(surface);
    return surface;
}

void focusInSight(QWidget *control, Qt::FocusReason reason)
{
    control->setFocus(reason);
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget())
        if (auto *scroller = qobject_cast<QScrollArea *>(up)) {
            scroller->ensureWidgetVisible(control);
            return;
        }
}
