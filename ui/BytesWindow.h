#pragma once

#include "record/RecordFields.h"

#include <QWidget>

#include <array>

class BytesModel;
class ItemFileDialog;
class QContextMenuEvent;
class QLabel;
class QPushButton;
class QTableView;
class TForm1;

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
    explicit BytesWindow(TForm1 &form);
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

    // Whether the field's control is marked as differing.
    bool isMarkedDiffering(const RecordField &field) const { return m_marks[std::size_t(field.id)] != nullptr; }

signals:
    void comparingChanged(bool comparing);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();
    void savedAs(const QString &path);
    void selectField(const RecordField &field);
    void byteClicked(int offset);
    void updateControlMarks();
    void markControl(const RecordField &field, const QString &otherValue);
    void unmarkControl(const RecordField &field);

    TForm1 &m_form;
    BytesModel *m_model;
    QTableView *m_view;
    QPushButton *m_compare;
    QPushButton *m_close;
    QLabel *m_status;
    ItemFileDialog *m_dialog = nullptr;
    QString m_otherName;
    QString m_otherPath;
    QByteArray m_otherBytes;
    // The other file as a Save of it would write it: where it agrees with
    // what a Save writes now, the byte differs only by what every Save does.
    QByteArray m_otherAsSaved;
    std::array<QWidget *, fieldCount> m_marks{};
    std::array<QString, fieldCount> m_tips;
};
