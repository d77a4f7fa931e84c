#pragma once

#include "ui/LayoutScale.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <span>
#include <type_traits>

enum class ControlKind {
    Label,       // static text; a width of 0 makes it as wide as its text
    Edit,        // single-line edit box
    NameEdit,    // edit box into which at most 63 characters can be typed
    ComboBox,    // drop-down box that also takes typed text
    RadioButton, // grouped with the other radio buttons of its parent
    CheckBox,
    Button,
    Bevel, // lowered frame, only for looks
    Panel, // raised outer and lowered inner bevel; holds other controls
};

// One control of a window, in design pixels (see LayoutScale). Controls are
// created in table order, so a parent panel must come before its children,
// and the bevels come first so that they lie beneath everything else.
struct ControlSpec
{
    const char *name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char *text = "";
    // Place in the tab order of its parent; -1 for a control that takes no
    // focus from Tab.
    int tab = -1;
    const char *parent = nullptr; // name of a panel; none for the window itself
};

// The controls of one window, by component name.
class ControlSet
{
public:
    QWidget *widget(const QString &name) const { return m_byName.value(name); }

    template <typename T>
    T *get(const QString &name) const
    {
        return qobject_cast<T *>(widget(name));
    }

    // For names that come from the window's own tables: a missing or
    // mistyped one is a programming error, and the program ends at once in
    // every build rather than run on with a null.
    template <typename T>
    T *require(const QString &name) const
    {
        T *control = get<T>(name);
        if (!control)
            qFatal("The window has no control %s of its type", qPrintable(name));
        return control;
    }

    void add(const QString &name, QWidget *widget) { m_byName.insert(name, widget); }

    // What the controls without a panel lie on: the window's background.
    QWidget *surface() const { return m_surface; }
    void setSurface(QWidget *surface) { m_surface = surface; }

private:
    QHash<QString, QWidget *> m_byName;
    QWidget *m_surface = nullptr;
};

// Creates every control of the table on the surface, placed and sized by the
// scale, and chains the tab order: window-level controls by their tab
// number, and each panel's children, in their own order, where the panel
// stands.
ControlSet buildControls(QWidget *surface, std::span<const ControlSpec> table, const LayoutScale &scale);

// The size that the controls of the table take up: the scroll range of the
// window's surface.
QSize extentOf(std::span<const ControlSpec> table, const LayoutScale &scale);

// Puts a fixed-size surface into the window inside a frameless scroll area,
// so that a window smaller than its contents scrolls instead of moving them.
QWidget *makeScrollingSurface(QWidget *window, QSize surfaceSize);

// Gives the control the focus and scrolls its window's surface to show it:
// focus the program sets, unlike the user's Tab or click, would otherwise
// leave the control out of sight and typing go into an unseen box.
void focusInSight(QWidget *control, Qt::FocusReason reason);

// Sets a member of a struct of controls to the control of the member's own
// name, so that the name and the member cannot differ.
#define MGI_FIND_CONTROL(controls, into, member) \
    (into).member = (controls).require<std::remove_pointer_t<decltype((into).member)>>(QStringLiteral(#member))
