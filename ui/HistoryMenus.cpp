#include "ui/HistoryMenus.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>

namespace {

// The menu of the box, opened at a point of `where`: the box itself, or the
// list it is the text of.
void showBoxMenu(QLineEdit *box, const QString &name, const RecordField &field, EditHistory &history,
                 const QWidget *where, const QPoint &at)
{
    QMenu *menu = box->createStandardContextMenu();
    menu->setObjectName(name + QStringLiteral("Menu"));
    // The box's own history gives way to the window's one. Qt names these
    // entries only from 6.5 on; before, their text is all that tells them.
    const auto is = [](const QAction *action, const char *name, const char *text) {
        return action->objectName() == QLatin1String(name)
               || action->text().section(u'\t', 0, 0) == QCoreApplication::translate("QLineEdit", text);
    };
    for (QAction *action : menu->actions()) {
        QAction *ours = is(action, "edit-undo", "&Undo")   ? history.undoAction()
                        : is(action, "edit-redo", "&Redo") ? history.redoAction()
                                                           : nullptr;
        if (ours) {
            menu->insertAction(action, ours);
            menu->removeAction(action);
        }
    }
    menu->addSeparator();
    QAction *revert = menu->addAction(QStringLiteral("Revert"));
    revert->setObjectName(QStringLiteral("RevertAction"));
    revert->setEnabled(history.isChanged(field));
    QObject::connect(revert, &QAction::triggered, &history, [&history, &field] { history.revert(field); });
    menu->exec(where->mapToGlobal(at));
    delete menu;
}

} // namespace

QAction *addHistoryMenus(QWidget *window, QWidget *background, const FieldControls &controls, EditHistory &history,
                         const QList<QAction *> &windowActions)
{
    for (const RecordField &field : recordFields()) {
        QLineEdit *box = controls.box(field);
        QComboBox *list = controls.list(field);
        if (!box && list)
            box = list->lineEdit();
        if (!box)
            continue;
        // A list hands the menu asked for on its frame, its arrow or by
        // the menu key to its text's own menu, which would undo by the
        // text's own history: it gets the same menu as its text.
        for (QWidget *where : {static_cast<QWidget *>(box), static_cast<QWidget *>(list)}) {
            if (!where)
                continue;
            where->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(where, &QWidget::customContextMenuRequested, &history,
                             [box, name = controls.control(field)->objectName(), &field, &history,
                              where](const QPoint &at) { showBoxMenu(box, name, field, history, where, at); });
        }
    }

    auto *revertAll = new QAction(QStringLiteral("Revert all"), window);
    revertAll->setObjectName(QStringLiteral("RevertAllAction"));
    revertAll->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_R));
    revertAll->setShortcutContext(Qt::WindowShortcut);
    window->addAction(revertAll);
    QObject::connect(revertAll, &QAction::triggered, &history, [&history] { history.revertAll(); });

    background->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(background, &QWidget::customContextMenuRequested, &history,
                     [background, revertAll, windowActions, &history](const QPoint &at) {
                         QMenu menu(background);
                         menu.setObjectName(QStringLiteral("WindowMenu"));
                         menu.addAction(history.undoAction());
                         menu.addAction(history.redoAction());
                         menu.addSeparator();
                         menu.addAction(revertAll);
                         if (!windowActions.isEmpty()) {
                             menu.addSeparator();
                             menu.addActions(windowActions);
                         }
                         menu.exec(background->mapToGlobal(at));
                     });
    return revertAll;
}
