#pragma once
// Helpers for driving the table view in QtTest: answering modal dialogs and popup menus that
// a command opens, and typing into grid cells.

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

namespace larkspur::gui::testing {

// Runs action on the next modal dialog that opens (polling until it is up), e.g. to fill it
// and press OK. The dialog type is checked by the caller.
inline void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto started = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        *started += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (*started > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Triggers the entry with the given text in the next popup menu.
inline void OnNextMenu(const QString& entry, QStringList* seen = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, entry, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        timer->deleteLater();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (seen && !action->isSeparator()) seen->append(action->text());
            if (action->text() == entry) chosen = action;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    timer->start();
}

// Starts an edit on the cell by typing its first character, types the rest into the editor
// and ends it with the given key.
inline void TypeIntoCell(QAbstractItemView* view, int row, int column, const QString& text,
                         Qt::Key endKey = Qt::Key_Return) {
    // An editor that was just closed is deleted later: let it go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
    QTest::keyClick(view, text.at(0).toLatin1());
    QLineEdit* editor = view->findChild<QLineEdit*>();
    if (!editor) return;
    QTest::qWait(1);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, endKey);
}

}  // namespace larkspur::gui::testing
