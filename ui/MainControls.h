#pragma once

#include "ui/ControlLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The main window's controls that its code works with, by their component
// names: a name the window lacks is a compile error, not a null at run time.
struct MainControls
{
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12,
        *Edit13, *Edit14, *Edit15, *Edit16, *Edit17, *Edit18, *Edit19, *Edit20, *Edit21, *Edit22, *Edit23, *Edit24,
        *Edit25, *Edit26, *Edit27, *Edit28, *Edit29, *Edit30, *Edit31, *Edit32;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7, *ComboBox8,
        *ComboBox9, *ComboBox10;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QCheckBox *CheckBox1;
    QPushButton *BitBtn1, *BitBtn2, *Button1, *Button2;
    QFrame *Panel1;
};

// Finds each member's control among the window's, by the member's own name.
// A control missing from the table, or of another type, ends the program at
// once: the window cannot work without it.
MainControls findMainControls(const ControlSet &controls);
