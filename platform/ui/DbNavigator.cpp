/*
 * Builds a row of tool buttons, one for each bit set in the buttons mask, and ties them to the
 * query behind a DataSource. A click goes through click, which runs either the owner's handler or
 * the query's own move or edit operation inside guarded, then re-enables the buttons.
 * updateButtons reads the query's open state, its Edit or Insert state, its emptiness and bof/eof
 * each time the source reports a change, so the enabled buttons follow the query whether it moved
 * through this bar or elsewhere.
 */
#include "platform/ui/DbNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Interaction.h"

namespace ui {

DbNavigator::DbNavigator(DataSource *source, int buttons, QWidget *parent) : QWidget(parent), source_(source)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    struct Def {
        Button b;
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
    };
    // The table fixes the order the buttons appear in, whatever the mask's bit order; the name
    // becomes each button's object name.
    const Def defs[] = {
        {First, "nbFirst", "Primer registro", QStyle::SP_MediaSkipBackward},
        {Prior, "nbPrior", "Registro anterior", QStyle::SP_MediaSeekBackward},
        {Next, "nbNext", "Registro siguiente", QStyle::SP_MediaSeekForward},
        {Last, "nbLast", "Último registro", QStyle::SP_MediaSkipForward},
        {Insert, "nbInsert", "Añadir registro", QStyle::SP_FileDialogNewFolder},
        {Delete, "nbDelete", "Borrar registro", QStyle::SP_TrashIcon},
        {Post, "nbPost", "Grabar", QStyle::SP_DialogApplyButton},
        {Cancel, "nbCancel", "Cancelar", QStyle::SP_DialogCancelButton},
    };
    for (const Def &d : defs) {
        // A button left out of the mask gets no widget and no entry in buttons_, so button()
        // returns null for it and updateButtons never touches it.
        if (!(buttons & d.b))
            continue;
        auto *t = new QToolButton(this);
        t->setObjectName(QLatin1String(d.name));
        t->setToolTip(QString::fromUtf8(d.hint));
        t->setIcon(style()->standardIcon(d.icon));
        t->setAutoRaise(true);
        l->addWidget(t);
        buttons_[d.b] = t;
        // The lambda captures the button's value, so each clicked signal runs click for its own
        // button.
        connect(t, &QToolButton::clicked, this, [this, b = d.b] { click(b); });
    }
    l->addStretch();
    // Every change the source reports re-enables the buttons, so moves made by a grid or by code
    // keep the bar current.
    for (auto signal : {&DataSource::activeChanged, &DataSource::stateChanged, &DataSource::dataSetChanged,
                        &DataSource::scrolled})
        connect(source_, signal, this, &DbNavigator::updateButtons);
    connect(source_, &DataSource::rowInserted, this, &DbNavigator::updateButtons);
    connect(source_, &DataSource::rowRemoved, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::setHandler(Button b, std::function<void()> handler)
{
    handlers_[b] = std::move(handler);
}

QToolButton *DbNavigator::button(Button b) const
{
    auto i = buttons_.find(b);
    return i == buttons_.end() ? nullptr : i->second;
}

void DbNavigator::click(Button b)
{
    guarded([&] { run(b); });
    // Runs after guarded returns, also when the action failed, so the bar shows the state the
    // query was left in.
    updateButtons();
}

void DbNavigator::run(Button b)
{
    // A handler replaces the query operation entirely; an empty std::function stored for a button
    // counts as none, and the query's own operation runs.
    if (auto h = handlers_.find(b); h != handlers_.end() && h->second) {
        h->second();
        return;
    }
    db::Query *q = source_->dataSet();
    // With no query or a closed one, a button without a handler does nothing.
    if (!q || !q->isOpen())
        return;
    switch (b) {
    case First: q->first(); break;
    case Prior: q->prior(); break;
    case Next: q->next(); break;
    case Last: q->last(); break;
    case Insert: q->append(); break;
    case Delete:
        // Delete on an empty query is skipped rather than passed to the query.
        if (!q->isEmpty())
            q->deleteRecord();
        break;
    case Post: q->post(); break;
    case Cancel: q->cancel(); break;
    }
}

void DbNavigator::updateButtons()
{
    db::Query *q = source_->dataSet();
    const bool open = q && q->isOpen();
    // Edit and Insert both count as editing: while a row is being changed, moves, add and delete
    // are off and only Post and Cancel are on.
    const bool editing = open && (q->state() == db::DatasetState::Edit || q->state() == db::DatasetState::Insert);
    const bool rows = open && !q->isEmpty();
    for (auto &[b, t] : buttons_) {
        bool on = false;
        switch (b) {
        case First:
        // First and Prior turn off when bof() is true, Next and Last when eof() is true.
        case Prior: on = rows && !editing && !q->bof(); break;
        case Next:
        case Last: on = rows && !editing && !q->eof(); break;
        case Insert: on = open && !editing; break;
        case Delete: on = rows && !editing; break;
        case Post:
        case Cancel: on = editing; break;
        }
        t->setEnabled(on);
    }
}

}  // namespace ui
