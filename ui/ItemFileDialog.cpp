#include "ui/ItemFileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>

ItemFileDialog::ItemFileDialog(Purpose purpose, QWidget *parent) : QFileDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    // A name typed for a missing file still reaches the command, which then
    // reports the failure itself.
    setFileMode(QFileDialog::AnyFile);
    if (purpose == Purpose::Open || purpose == Purpose::Compare) {
        const bool open = purpose == Purpose::Open;
        setObjectName(open ? QStringLiteral("OpenDialog1") : QStringLiteral("CompareDialog"));
        setWindowTitle(open ? QStringLiteral("Open MGI file") : QStringLiteral("Compare with MGI file"));
        setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        setObjectName(QStringLiteral("SaveDialog1"));
        setWindowTitle(QStringLiteral("Save MGI file"));
        setAcceptMode(QFileDialog::AcceptSave);
        setNameFilter(QStringLiteral("MGI file (*.mgi)"));
        setOption(QFileDialog::HideNameFilterDetails);
        setDefaultSuffix(QStringLiteral("mgi"));
        // Replacing an existing file is confirmed by the dialog itself.
        setOption(QFileDialog::DontConfirmOverwrite, false);
    }
}

namespace {

bool isPattern(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

} // namespace

bool ItemFileDialog::execute()
{
    // A pattern as the file name lists the files that match it, as the
    // start name "*.mgi" does.
    if (acceptMode() == QFileDialog::AcceptOpen && isPattern(m_fileName))
        setNameFilter(m_fileName);
    if (!m_startFolder.isEmpty() && QFileInfo(m_startFolder).isDir())
        setDirectory(m_startFolder);
    selectFile(m_fileName);
    if (exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen.constFirst();
    return true;
}

QLineEdit *ItemFileDialog::fileNameBox() const
{
    // Qt's own dialog offers no accessor for its name box: the name it gives
    // it is all there is to find it by, and a null (another Qt) only loses
    // the filter typed there.
    return findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

void ItemFileDialog::accept()
{
    // A name with wildcards is a filter to list by, not a file to open.
    if (QLineEdit *nameEdit = fileNameBox()) {
        const QString typed = nameEdit->text().trimmed();
        if (isPattern(typed)) {
            setNameFilter(typed);
            return;
        }
    }
    QFileDialog::accept();
}

void ItemFileDialog::hideEvent(QHideEvent *event)
{
    // A name confirmed while its completion list was open would leave the
    // list standing over the main window.
    if (QLineEdit *nameEdit = fileNameBox())
        if (QCompleter *completer = nameEdit->completer())
            completer->popup()->hide();
    QFileDialog::hideEvent(event);
}

void ItemFileDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    // Centred across the screen, its top at a third of the height left free.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 3);
    }
}
