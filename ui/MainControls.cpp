/*
 * Builds the MainControls record of typed control pointers from the window's ControlSet, with one
 * MGI_FIND_CONTROL use per member in the order the struct declares them: 32 edits, 10 combo boxes,
 * 3 radio buttons, the check box, 4 buttons and the panel, 51 in all.
 */
#include "ui/MainControls.h"

MainControls findMainControls(const ControlSet &controls)
{
    // MainControls has no member initializers, so c starts with indeterminate pointers; every one
    // of its 51 members is named once below, and a member added to the struct needs its own line
    // here or it is left unset.
    MainControls c;
    MGI_FIND_CONTROL(controls, c, Edit1);
    MGI_FIND_CONTROL(controls, c, Edit2);
    MGI_FIND_CONTROL(controls, c, Edit3);
    MGI_FIND_CONTROL(controls, c, Edit4);
    MGI_FIND_CONTROL(controls, c, Edit5);
    MGI_FIND_CONTROL(controls, c, Edit6);
    MGI_FIND_CONTROL(controls, c, Edit7);
    MGI_FIND_CONTROL(controls, c, Edit8);
    MGI_FIND_CONTROL(controls, c, Edit9);
    MGI_FIND_CONTROL(controls, c, Edit10);
    MGI_FIND_CONTROL(controls, c, Edit11);
    MGI_FIND_CONTROL(controls, c, Edit12);
    MGI_FIND_CONTROL(controls, c, Edit13);
    MGI_FIND_CONTROL(controls, c, Edit14);
    MGI_FIND_CONTROL(controls, c, Edit15);
    MGI_FIND_CONTROL(controls, c, Edit16);
    MGI_FIND_CONTROL(controls, c, Edit17);
    MGI_FIND_CONTROL(controls, c, Edit18);
    MGI_FIND_CONTROL(controls, c, Edit19);
    MGI_FIND_CONTROL(controls, c, Edit20);
    MGI_FIND_CONTROL(controls, c, Edit21);
    MGI_FIND_CONTROL(controls, c, Edit22);
    MGI_FIND_CONTROL(controls, c, Edit23);
    MGI_FIND_CONTROL(controls, c, Edit24);
    MGI_FIND_CONTROL(controls, c, Edit25);
    MGI_FIND_CONTROL(controls, c, Edit26);
    MGI_FIND_CONTROL(controls, c, Edit27);
    MGI_FIND_CONTROL(controls, c, Edit28);
    MGI_FIND_CONTROL(controls, c, Edit29);
    MGI_FIND_CONTROL(controls, c, Edit30);
    MGI_FIND_CONTROL(controls, c, Edit31);
    MGI_FIND_CONTROL(controls, c, Edit32);
    // Each name here also appears as a control name in the main window's layout table, such as
    // ComboBox4 for the Prefix box.
    MGI_FIND_CONTROL(controls, c, ComboBox1);
    MGI_FIND_CONTROL(controls, c, ComboBox2);
    MGI_FIND_CONTROL(controls, c, ComboBox3);
    MGI_FIND_CONTROL(controls, c, ComboBox4);
    MGI_FIND_CONTROL(controls, c, ComboBox5);
    MGI_FIND_CONTROL(controls, c, ComboBox6);
    MGI_FIND_CONTROL(controls, c, ComboBox7);
    MGI_FIND_CONTROL(controls, c, ComboBox8);
    MGI_FIND_CONTROL(controls, c, ComboBox9);
    MGI_FIND_CONTROL(controls, c, ComboBox10);
    MGI_FIND_CONTROL(controls, c, RadioButton1);
    MGI_FIND_CONTROL(controls, c, RadioButton2);
    MGI_FIND_CONTROL(controls, c, RadioButton3);
    MGI_FIND_CONTROL(controls, c, CheckBox1);
    MGI_FIND_CONTROL(controls, c, BitBtn1);
    MGI_FIND_CONTROL(controls, c, BitBtn2);
    MGI_FIND_CONTROL(controls, c, Button1);
    MGI_FIND_CONTROL(controls, c, Button2);
    MGI_FIND_CONTROL(controls, c, Panel1);
    return c;
}
