#pragma once

#include "record/RecordFields.h"

#include <QWidget>

#include <array>

class BytesModel;
class EditHistory;
class FieldControls;
class ItemFileDialog;
class ItemSession;
class QAction;
class QContextMenuEvent;
class QLabel;
class QPushButton;
class QTableView;

// What the Bytes window works with: the main window it stands beside, that
// window's controls, the session they show and its history, and the main
// window's actions, which work here too with their keys. All of them outlive
// the Bytes window.
struct BytesWindowParts
{
    QWidget &main;
    const FieldControls &fields;
    const ItemSession &session;
    EditHistory &history;
    QAction *undo;
    QAction *redo;
    QAction *revertAll;
    QAction *bytes;
    QAction *compare;
    QAction *closeComparison;
};

// The record's 400 bytes beside the main window, as a Save would write them
// now, each named by its field or marked as carried. Focus in the main window
// selects its field's bytes and a click on a byte focuses its control; the
// carried bytes are edited here, as steps of the main window's history. A
// comparison with another file marks the bytes and the controls that differ
// from it, and changes nothing.
class BytesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BytesWindow(const BytesWindowParts &parts);
    ~BytesWindow() override;

    BytesModel &model() const { return *m_model; }
    QTableView *view() const { return m_view; }

    // Asks for a file through the open dialog and compares with it.
    void chooseComparison();
    // Compares with the record of the file; throws the read's EditorError
    // and leaves any comparison before it as it was.
    void compareWith(const QString &path);
    void closeComparison();
    bool isComparing() const;
    // The line that sums up the comparison; empty without one.
    QString comparisonSummary() const;
    // Opens it beside the main window, where it covers the least of it.
    void placeBesideMain();

    // A Save has written the record as this file.
    void savedAs(const QString &path);

    // Whether the field's control is marked as differing.
    bool isMarkedDiffering(const RecordField &field) const { return m_marks[std::size_t(field.id)] != nullptr; }

signals:
    void comparingChanged(bool comparing);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();
    void selectField(const RecordField &field);
    void byteClicked(int offset);
    void updateControlMarks();
    // line: what the compared file holds, for the control's tooltip.
    void markControl(const RecordField &field, const QString &line);
    void unmarkControl(const RecordField &field);

    const BytesWindowParts m_parts;
    BytesModel *m_model;
    QTableView *m_view;
    QPushButton *m_compare;
    QPushButton *m_close;
    QLabel *m_status;
    ItemFileDialog *m_dialog = nullptr;
    std::array<QWidget *, fieldCount> m_marks{};
    std::array<QString, fieldCount> m_tips;
};
