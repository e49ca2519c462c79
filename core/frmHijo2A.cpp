/*
 * Lays out a small dialog: Panel1 takes the spare height above, and Panel2 holds the two buttons,
 * pushed right by a stretch. Each button records its answer in lAceptar and closes the window.
 */
#include "core/frmHijo2A.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmHijo2A::TfrmHijo2A(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmHijo2A"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    FlaTcxButton2 = new QPushButton(QStringLiteral("&Aceptar"), Panel2);
    FlaTcxButton2->setObjectName(QStringLiteral("FlaTcxButton2"));
    FlaTcxButton3 = new QPushButton(QStringLiteral("&Cerrar"), Panel2);
    FlaTcxButton3->setObjectName(QStringLiteral("FlaTcxButton3"));
    for (QPushButton *b : {FlaTcxButton2, FlaTcxButton3})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout(Panel2);
    botones->addStretch();
    botones->addWidget(FlaTcxButton2);
    botones->addWidget(FlaTcxButton3);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(Panel1, 1);
    todo->addWidget(Panel2);
    ui::onClick(FlaTcxButton2, [this] { FlaTcxButton2Click(); });
    ui::onClick(FlaTcxButton3, [this] { FlaTcxButton3Click(); });
}

void TfrmHijo2A::FlaTcxButton2Click()
{
    lAceptar = true;
    close();
}

void TfrmHijo2A::FlaTcxButton3Click()
{
    lAceptar = false;
    close();
}
