#include "ui/HistoryMenus.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

void showBoxMenu(QLineEdit *box, const RecordField &field, EditHistory &history, const QPoint &at)
{
    QMenu *menu = box->createStandardContextMenu();
    menu->setObjectName(box->objectName() + QStringLiteral("Menu"));
    // The box's own history gives way to the window's one.
    for (QAction *action : menu->actions()) {
        QAction *ours = action->objectName() == u"edit-undo"   ? history.undoAction()
                        : action->objectName() == u"edit-redo" ? history.redoAction()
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
    menu->exec(box->mapToGlobal(at));
    delete menu;
}

} // namespace

void addHistoryMenus(QWidget *window, QWidget *background, const FieldControls &controls, EditHistory &history,
                     const QList<QAction *> &windowActions)
{
    for (const RecordField &field : recordFields()) {
        QLineEdit *box = controls.box(field);
        if (!box)
            if (QComboBox *list = controls.list(field))
                box = list->lineEdit();
        if (!box)
            continue;
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(box, &QWidget::customContextMenuRequested, &history,
                         [box, &field, &history](const QPoint &at) { showBoxMenu(box, field, history, at); });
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
}
