#pragma once

#include <QComboBox>

class QAbstractItemView;
class QCompleter;

// The drop-down box of a coded list: it takes typed text as it is, and its
// drop-down opens as wide as its widest entry, since names run longer than
// most of the boxes are wide.
//
// Typing into it opens a search list under it: the entries that contain the
// typed text anywhere, code or name, whatever the case, in the list's order.
// The arrow keys move in it and Enter, Tab or a click takes the entry as the box's
// text; Escape, or typing on, leaves the typed text as it is. The search list
// is made at the first keystroke, not with the box.
//
// Enter and Tab take an entry for a typed text that is none: the first whose
// code or name is the text but for case, else the one entry the search
// finds. Nothing else does: Escape, a click elsewhere and Save leave the text
// as typed. The wheel changes the entry only while the box has the focus;
// otherwise it scrolls what holds the box.
class CodedListBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CodedListBox(QWidget *parent = nullptr);

    void showPopup() override;

    // The entry that Enter or Tab takes for the text, or -1 when none does.
    int entryFor(const QString &typed) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void search(const QString &typed);
    void takeTypedEntry();
    void takeEntry(const QString &entry);
    QCompleter *makeSearch();
    int entriesWidth(const QAbstractItemView *view) const;

    QCompleter *m_search = nullptr;
    // Measuring every entry takes a while with long lists, so it is done
    // when a list of them opens, and again only after the entries changed.
    bool m_dropDownFitted = false;
    int m_searchWidth = -1;
};
