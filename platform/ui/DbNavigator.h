#pragma once
// A row of buttons that move and edit one query: first, previous, next, last, add,
// delete, save, cancel, each enabled as the query's state allows. A click runs the
// query's own operation unless the owner gives a handler for that button (a check,
// a confirmation, a numbering of its own).
//
//     auto *nav = new ui::DbNavigator(&dsItems, ui::DbNavigator::All, this);
//     nav->setHandler(ui::DbNavigator::Insert, [this] { AddItem(); });
#include <QWidget>
#include <functional>
#include <map>

class QToolButton;

namespace ui {

class DataSource;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, Insert = 16, Delete = 32, Post = 64, Cancel = 128 };
    static constexpr int Moves = First | Prior | Next | Last;
    static constexpr int All = Moves | Insert | Delete | Post | Cancel;

    DbNavigator(DataSource *source, int buttons, QWidget *parent = nullptr);

    void setHandler(Button b, std::function<void()> handler);
    QToolButton *button(Button b) const;
    // Runs the button's action as a click does (guarded: errors show in the error box).
    void click(Button b);
    // Enables the buttons for the query's state now.
    void updateButtons();

private:
    void run(Button b);
    DataSource *source_;
    std::map<Button, QToolButton *> buttons_;
    std::map<Button, std::function<void()>> handlers_;
};

}  // namespace ui
