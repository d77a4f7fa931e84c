#include "ui/MainControls.h"

namespace {

template <typename T>
T *found(const ControlSet &controls, const char *name)
{
    T *control = controls.get<T>(QString::fromLatin1(name));
    if (!control)
        qFatal("The main window has no control %s of its type", name);
    return control;
}

} // namespace

MainControls findMainControls(const ControlSet &controls)
{
    MainControls c;
    // The name is the member's own, so the two cannot differ.
#define FIND(type, member) c.member = found<type>(controls, #member)
    FIND(QLineEdit, Edit1);
    FIND(QLineEdit, Edit2);
    FIND(QLineEdit, Edit3);
    FIND(QLineEdit, Edit4);
    FIND(QLineEdit, Edit5);
    FIND(QLineEdit, Edit6);
    FIND(QLineEdit, Edit7);
    FIND(QLineEdit, Edit8);
    FIND(QLineEdit, Edit9);
    FIND(QLineEdit, Edit10);
    FIND(QLineEdit, Edit11);
    FIND(QLineEdit, Edit12);
    FIND(QLineEdit, Edit13);
    FIND(QLineEdit, Edit14);
    FIND(QLineEdit, Edit15);
    FIND(QLineEdit, Edit16);
    FIND(QLineEdit, Edit17);
    FIND(QLineEdit, Edit18);
    FIND(QLineEdit, Edit19);
    FIND(QLineEdit, Edit20);
    FIND(QLineEdit, Edit21);
    FIND(QLineEdit, Edit22);
    FIND(QLineEdit, Edit23);
    FIND(QLineEdit, Edit24);
    FIND(QLineEdit, Edit25);
    FIND(QLineEdit, Edit26);
    FIND(QLineEdit, Edit27);
    FIND(QLineEdit, Edit28);
    FIND(QLineEdit, Edit29);
    FIND(QLineEdit, Edit30);
    FIND(QLineEdit, Edit31);
    FIND(QLineEdit, Edit32);
    FIND(QComboBox, ComboBox1);
    FIND(QComboBox, ComboBox2);
    FIND(QComboBox, ComboBox3);
    FIND(QComboBox, ComboBox4);
    FIND(QComboBox, ComboBox5);
    FIND(QComboBox, ComboBox6);
    FIND(QComboBox, ComboBox7);
    FIND(QComboBox, ComboBox8);
    FIND(QComboBox, ComboBox9);
    FIND(QComboBox, ComboBox10);
    FIND(QRadioButton, RadioButton1);
    FIND(QRadioButton, RadioButton2);
    FIND(QRadioButton, RadioButton3);
    FIND(QCheckBox, CheckBox1);
    FIND(QPushButton, BitBtn1);
    FIND(QPushButton, BitBtn2);
    FIND(QPushButton, Button1);
    FIND(QPushButton, Button2);
    FIND(QFrame, Panel1);
#undef FIND
    return c;
}
