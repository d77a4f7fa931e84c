/*
 * Keeps the window's unsaved edits in a file in a given folder, so that a crash does not lose
 * them, and offers them back at the next start. KeptEdits rewrites the file after each change of
 * content while edits are unsaved, and drops it once none are. offerLeftEdits runs at start: it
 * finds a file that an earlier run left behind and asks whether to bring its edits back, discard
 * them, or wait. It then removes the file only for the first two answers.
 */
#include "ui/KeptEdits.h"

#include "ui/ApplicationTitle.h"
#include "ui/ErrorDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

KeptEdits::KeptEdits(const QString &folder, EditHistory &history)
    : QObject(&history),
      m_history(history),
      m_folder(folder),
      m_file(folder)
{
    // Each change of a control, whether typed or made by a step, refreshes the kept file.
    connect(&history, &EditHistory::contentChanged, this, &KeptEdits::update);
}

void KeptEdits::update()
{
    // With nothing unsaved there is nothing to lose, and removing the file means the next start
    // offers nothing.
    if (!m_history.holdsUnsaved()) {
        m_file.discard();
        return;
    }
    // keep returns an empty reason when the state was written, otherwise the reason it could not
    // be.
    const QString why = m_file.keep(m_history.session().keptState());
    // Once a run: a disk that stays full would otherwise ask at every key.
    static bool told = false;
    // told is a function static, so it is shared by every KeptEdits: only the first failure of the
    // whole run is reported.
    if (why.isEmpty() || told)
        return;
    told = true;
    // After the step that could not be kept, not inside it.
    QTimer::singleShot(0, this, [folder = QDir::toNativeSeparators(m_folder), why] {
        ErrorDisplay::show(
            QStringLiteral("The unsaved edits cannot be kept in %1 (%2); until they are saved, a crash would lose them")
                .arg(folder, why));
    });
}

void offerLeftEdits(QWidget *window, const QString &folder, const std::function<EditHistory &()> &history)
{
    // Taken before any box opens, because the box takes the focus. The QPointer turns null if the
    // widget is destroyed in the meantime.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // Called by find for a left file that cannot be read back: the user learns its name, its
    // folder, the reason, and the name it was moved aside under.
    const auto setAside = [](const QString &path, const QString &asideAs, const QString &why) {
        ErrorDisplay::show(
            QStringLiteral("The edits kept in %1 in %2 cannot be brought back (%3); the file is set aside as %4")
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath()), why,
                     QFileInfo(asideAs).fileName()));
    };
    // No file left behind: no question is asked, and only the focus is put back.
    std::optional<LeftState> left = LeftState::find(folder, setAside);
    if (!left) {
        if (focus)
            focus->setFocus();
        return;
    }
    const KeptState &kept = left->state();
    const QString theirs = QFileInfo(kept.path).fileName();
    const EditSession &session = history().session();
    QString text = QStringLiteral("The editor ended with edits that no Save had written, of %1.")
                       .arg(kept.path.isEmpty() ? QStringLiteral("an item not yet saved") : theirs);
    QStringList more;
    // The note appears only when another file is open. With no file open, bringing the edits back
    // replaces nothing, so there is nothing to warn about.
    if (!session.holdsFileOf(kept) && !session.filePath().isEmpty()) {
        // The file opened now is not theirs: they never come over it.
        text += QStringLiteral(" They are not edits of %1, which is open now.")
                    .arg(QFileInfo(session.filePath()).fileName());
        more << (kept.path.isEmpty()
                     ? QStringLiteral("Bringing them back puts them in place of %1 as a step: Ctrl+Z goes back to it.")
                           .arg(QFileInfo(session.filePath()).fileName())
                     : QStringLiteral("Bringing them back loads %1 first, as a step: Ctrl+Z goes back to %2.")
                           .arg(theirs, QFileInfo(session.filePath()).fileName()));
    }
    // At most one of the two notes appears: a file that is gone cannot also have changed.
    if (!kept.path.isEmpty() && !QFileInfo::exists(kept.path))
        more << QStringLiteral("%1 is no longer there; a Save asks where to write them.").arg(theirs);
    else if (!kept.path.isEmpty() && EditSession::fileChangedSince(kept))
        more << QStringLiteral("%1 changed since; your edits would replace what it holds now.").arg(theirs);
    text += QStringLiteral(" Bring them back?");
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("KeptEditsBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The kept path leads the details. For an item never saved that path is empty, and removing
    // empty entries drops the line.
    more.prepend(QDir::toNativeSeparators(kept.path));
    more.removeAll(QString());
    box.setInformativeText(more.join(u'\n'));
    QPushButton *bringBack = box.addButton(QStringLiteral("Bring back"), QMessageBox::AcceptRole);
    bringBack->setObjectName(QStringLiteral("BringBackButton"));
    QPushButton *discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("DiscardButton"));
    // Not now: the edits wait for the next start. Escape and the close box
    // say this too, never Discard, which is the one answer that loses them.
    QPushButton *later = box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("LaterButton"));
    box.setDefaultButton(bringBack);
    box.setEscapeButton(later);
    box.exec();

    if (box.clickedButton() == bringBack) {
        // Kept anew by this window before the old file goes.
        const BringBackOutcome outcome = history().bringBack(kept);
        if (outcome.loadError)
            ErrorDisplay::show(QStringLiteral("%1 cannot be loaded (%2); the edits came back without it")
                                   .arg(QDir::toNativeSeparators(kept.path), *outcome.loadError));
    }
    // Later, Escape and the close box keep the file for the next start. Bring back and Discard
    // remove it, bring back only after the edits have been kept anew.
    if (box.clickedButton() == bringBack || box.clickedButton() == discard)
        left->remove();
    // The window is activated before the focus is restored, so the focus lands back in the main
    // window once the box has closed.
    window->activateWindow();
    if (focus)
        focus->setFocus();
}
