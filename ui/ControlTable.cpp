#include "ui/ControlTable.h"

#include "ui/TypingLimitEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int nameTypingLimit = 63;
constexpr int comboVisibleEntries = 8;

QWidget *createControl(const ControlSpec &spec, QWidget *parent)
{
    const QString text = QString::fromLatin1(spec.text);
    switch (spec.kind) {
    case ControlKind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::Edit:
        return new QLineEdit(parent);
    case ControlKind::NameEdit:
        return new TypingLimitEdit(nameTypingLimit, parent);
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text stays exactly as typed: it is never added as an entry
        // and never completed from the entries.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setMaxVisibleItems(comboVisibleEntries);
        return combo;
    }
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

QRect designRect(const ControlSpec &spec, const QWidget *control)
{
    int width = spec.width;
    if (spec.kind == ControlKind::Label && width == 0)
        width = control->fontMetrics().horizontalAdvance(QString::fromLatin1(spec.text));
    return QRect(spec.left, spec.top, width, spec.height);
}

// Tab stops in the order the user meets them: a panel's children take the
// panel's place in the window's order.
std::vector<const ControlSpec *> tabSequence(std::span<const ControlSpec> table)
{
    std::vector<const ControlSpec *> topLevel;
    for (const ControlSpec &spec : table)
        if (spec.parent == nullptr && spec.tab >= 0)
            topLevel.push_back(&spec);
    std::ranges::stable_sort(topLevel, {}, &ControlSpec::tab);

    std::vector<const ControlSpec *> sequence;
    for (const ControlSpec *spec : topLevel) {
        if (spec->kind != ControlKind::Panel) {
            sequence.push_back(spec);
            continue;
        }
        std::vector<const ControlSpec *> children;
        for (const ControlSpec &child : table)
            if (child.parent != nullptr && qstrcmp(child.parent, spec->name) == 0 && child.tab >= 0)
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
    for (const ControlSpec &spec : table) {
        QWidget *parent = spec.parent ? controls.widget(QString::fromLatin1(spec.parent)) : surface;
        Q_ASSERT(parent);
        QWidget *control = createControl(spec, parent);
        control->setObjectName(QString::fromLatin1(spec.name));
        control->setGeometry(scale(designRect(spec, control)));
        if (spec.tab < 0 && spec.kind != ControlKind::Panel)
            control->setFocusPolicy(Qt::NoFocus);
        controls.add(control->objectName(), control);
    }

    const std::vector<const ControlSpec *> sequence = tabSequence(table);
    for (std::size_t i = 1; i < sequence.size(); ++i)
        QWidget::setTabOrder(controls.widget(QString::fromLatin1(sequence[i - 1]->name)),
                             controls.widget(QString::fromLatin1(sequence[i]->name)));
    return controls;
}

QSize extentOf(std::span<const ControlSpec> table, const LayoutScale &scale)
{
    QSize extent;
    for (const ControlSpec &spec : table) {
        if (spec.parent != nullptr)
            continue;
        extent = extent.expandedTo(QSize(spec.left + spec.width, spec.top + spec.height));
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
