#include "ui/KeptEdits.h"

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/NameListLayout.h"
#include "session/ItemSession.h"
#include "ui/ApplicationTitle.h"
#include "ui/ErrorDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

KeptEdits::KeptEdits(const QString &folder, EditHistory &history, const FieldControls &controls,
                     const ItemSession &session)
    : QObject(&history)
    , m_history(history)
    , m_controls(controls)
    , m_session(session)
    , m_file(folder)
{
    connect(&history, &EditHistory::contentChanged, this, &KeptEdits::update);
}

KeptState KeptEdits::keptState(const EditHistory &history, const FieldControls &controls, const ItemSession &session)
{
    const SessionState &shown = history.session().shown();
    KeptState state;
    state.texts = shown.texts;
    state.choices = shown.choices;
    for (const RecordField &field : recordFields())
        if (QComboBox *list = controls.list(field); list && list->count() > 0)
            state.listsFilled = true;
    state.record = session.itemData();
    state.path = session.path();
    return state;
}

void KeptEdits::update()
{
    if (m_history.holdsUnsaved())
        m_file.keep(keptState(m_history, m_controls, m_session));
    else
        m_file.discard();
}

namespace {

// The lists' entries as a Load fills them, taken down rather than shown.
class EntriesTaken : public CodedListView
{
public:
    explicit EntriesTaken(WindowState &state)
        : m_state(state)
    {
    }
    void setEntries(const RecordField &field, const QStringList &lines) override
    {
        m_state.entries[std::size_t(field.id)] = lines;
    }
    QString text(const RecordField &field) const override { return m_state.texts[std::size_t(field.id)]; }
    void setText(const RecordField &, const QString &) override {}

private:
    WindowState &m_state;
};

} // namespace

void offerLeftEdits(QWidget *window, const QString &folder, const std::function<EditHistory &()> &history,
                    const LineList &nameList)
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
    // Not now: the edits wait for the next start. Escape and the close box
    // say this too, never Discard, which is the one answer that loses them.
    QPushButton *later = box.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("LaterButton"));
    box.setDefaultButton(bringBack);
    box.setEscapeButton(later);
    box.exec();

    if (box.clickedButton() == bringBack) {
        WindowState after = history().state(true);
        after.texts = kept.texts;
        after.choices = kept.choices;
        after.record = kept.record;
        after.path = kept.path;
        for (QStringList &entries : after.entries)
            entries.clear();
        if (kept.listsFilled) {
            // Filled from the list read at this start, as a Load fills them.
            try {
                NameListMarkers markers;
                scanMarkers(nameList, markers);
                EntriesTaken taken(after);
                fillCodedLists(nameList, markers, taken);
            } catch (const EditorError &) {
                // A list that a Load cannot use leaves them as far as filled.
            }
        }
        // Kept anew by this window before the old file goes.
        history().bringBack(after);
    }
    if (box.clickedButton() == bringBack || box.clickedButton() == discard)
        left->remove();
    window->activateWindow();
    if (focus)
        focus->setFocus();
}
