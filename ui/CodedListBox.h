#pragma once

#include <QComboBox>

// The drop-down box of a coded list: it takes typed text as it is, and its
// drop-down opens as wide as its widest entry, since names run longer than
// most of the boxes are wide.
class CodedListBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CodedListBox(QWidget *parent = nullptr);

    void showPopup() override;

private:
    void fitDropDownToEntries();

    // Measuring every entry takes a while with long lists, so it is done
    // when the drop-down opens, and again only after the entries changed.
    bool m_dropDownFitted = false;
};
