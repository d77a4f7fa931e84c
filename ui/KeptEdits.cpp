#include "ui/KeptEdits.h"

#include "ui/ApplicationTitle.h"
#include "ui/ErrorDisplay.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

KeptEdits::KeptEdits(const QString &folder, EditHistory &history)
    : QObject(&history)
    , m_history(history)
    , m_file(folder)
{
    connect(&history, &EditHistory::contentChanged, this, &KeptEdits::update);
}

void KeptEdits::update()
{
    if (m_history.holdsUnsaved())
        m_file.keep(m_history.session().keptState());
    else
        m_file.discard();
}

void offerLeftEdits(QWidget *window, const QString &folder, const std::function<EditHistory &()> &history)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto setAside = [](const QString &path, const QString &asideAs, const QString &why) {
        ErrorDisplay::show(QStringLiteral("The edits kept in %1 cannot be brought back (%2); the file is set aside as %3")
                               .arg(QFileInfo(path).fileName(), why, QFileInfo(asideAs).fileName()));
    };
    std::optional<LeftState> left = LeftState::find(folder, setAside);
    if (!left) {
        if (focus)
            focus->setFocus();
        return;
    }
    const KeptState &kept = left->state();
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("The editor ended with edits that no Save had written, of %1. Bring them back?")
                        .arg(kept.path.isEmpty() ? QStringLiteral("an item not yet saved")
                                                 : QFileInfo(kept.path).fileName()),
                    QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("KeptEditsBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(kept.path);
    QPushButton *bringBack = box.addButton(QStringLiteral("Bring back"), QMessageBox::AcceptRole);
    bringBack->setObjectName(QStringLiteral("BringBackButton"));
    QPushButton *discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("DiscardButton"));
    box.setDefaultButton(bringBack);
    box.setEscapeButton(discard);
    box.exec();

    if (box.clickedButton() == bringBack) {
        // Kept anew by this window before the old file goes.
        history().bringBack(kept);
    }
    left->remove();
    window->activateWindow();
    if (focus)
        focus->setFocus();
}
