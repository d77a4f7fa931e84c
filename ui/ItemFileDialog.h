#pragma once

#include <QFileDialog>

// One of the two item file dialogs. It keeps a file name of its own, like the
// system dialogs do: a run starts with it, a confirmed run sets it to the
// chosen file, a cancelled run leaves it alone.
class ItemFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr const char *initialFileName = "*.mgi";

    enum class Purpose { Open, Save };

    ItemFileDialog(Purpose purpose, QWidget *parent);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Runs the dialog modally; true when the user confirmed a file.
    bool execute();

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_fileName = QString::fromLatin1(initialFileName);
};
