#pragma once

#include <QFileDialog>

class QLineEdit;

// One of the two item file dialogs. It keeps a file name of its own, like the
// system dialogs do: a run starts with it, a confirmed run sets it to the
// chosen file, a cancelled run leaves it alone.
class ItemFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr const char *initialFileName = "*.mgi";

    // Compare opens a file as Load does, under a title of its own, so that
    // picking a file for it is never taken for a Load.
    enum class Purpose { Open, Save, Compare };

    ItemFileDialog(Purpose purpose, QWidget *parent);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // The folder the next run opens in, unless the file name names one;
    // empty, or a folder that is gone, leaves the dialog where it is.
    void setStartFolder(const QString &folder) { m_startFolder = folder; }

    // Runs the dialog modally; true when the user confirmed a file.
    bool execute();

    void accept() override;

    // The box the user types a file name into. Qt's own dialog gives it no
    // public access, only its object name: this is the one place that
    // reaches for it, so a Qt that renames it breaks one thing, and its
    // test says so. Null while the dialog has none (a native dialog).
    QLineEdit *fileNameBox() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_fileName = QString::fromLatin1(initialFileName);
    QString m_startFolder;
};
