/*
 * The municipality list, backed by a query on the data module's connection, edited with cached
 * updates through insert, modify and delete statements. Typing in the search field reruns the
 * query with a prefix filter; Enter, a double click or Aceptar closes the window. Each post is
 * applied to the database at once by the after-post handler. SeleccionaMunicipio reads the current
 * row only after the modal window closes, while the stack object is still alive.
 */
#include "core/frmMunicipio.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PanelBusqueda.h"
#include "core/Tdm.h"
#include "core/frmAltaMunicipio.h"
#include "platform/ui/Interaction.h"

namespace {

// The first listing, ordered; Busca's queries carry no order.
const char *const kSelect =
    "select DESMUNIINE, DESPROVINCIA, ID,DESPAIS from MUNICIPIOS\n"
    "ORDER BY DESMUNIINE,DESPROVINCIA";
const char *const kBusca = " select DESMUNIINE, DESPROVINCIA, ID,DESPAIS from MUNICIPIOS ";
// The cast lets a text longer than the column find nothing instead of being refused.
const char *const kCondicion = "where DESMUNIINE starting with CAST(:BUSCA AS VARCHAR(%1))";
constexpr qsizetype kLargoMunicipio = 70;  // MUNICIPIOS.DESMUNIINE
// ID comes from the database's trigger; the list reads it back when it reopens.
const char *const kInsert =
    "INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES (:DESMUNIINE, :DESPROVINCIA, :DESPAIS)";
const char *const kModify =
    "UPDATE MUNICIPIOS SET DESMUNIINE = :DESMUNIINE, DESPROVINCIA = :DESPROVINCIA, DESPAIS = :DESPAIS "
    "WHERE ID = :OLD_ID";
const char *const kDelete = "DELETE FROM MUNICIPIOS WHERE ID = :OLD_ID";

QString Texto(db::Query &q, const char *campo, int largo)
{
    // Cut to `largo` characters first, then trimmed, so the result can be shorter than `largo`.
    return q.fieldByName(QLatin1String(campo)).asString().left(largo).trimmed();
}

}  // namespace

TfrmMunicipio::TfrmMunicipio(QWidget *owner)
    : ui::Window(owner),
      qryDatos(&dm->datos, &dm->transacion),
      updDatos(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete))
{
    setObjectName(QStringLiteral("frmMunicipio"));
    setWindowTitle(QStringLiteral("Fichero de municipios"));
    resize(560, 480);

    qryDatos.setSql(QLatin1String(kSelect));
    // With cached updates, inserts and changes go through updDatos and stay pending until
    // qryDatosAfterPost applies them.
    qryDatos.setCachedUpdates(true);
    qryDatos.setUpdateObject(&updDatos);
    qryDatos.afterPost.add([this](db::Query &q) { qryDatosAfterPost(q); });

    auto *raiz = new QVBoxLayout(this);
    edBuscar = new QLineEdit(this);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    PreparaCampoBuscar(edBuscar);
    raiz->addWidget(edBuscar);

    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("DESPROVINCIA"), QStringLiteral("Provincia"));
    modelo->addColumn(QStringLiteral("DESMUNIINE"), QStringLiteral("Municipio"));
    cxGrid1 = new ui::DbGrid(modelo, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    raiz->addWidget(cxGrid1, 1);

    auto *pie = new QHBoxLayout;
    bAlta = new QPushButton(QStringLiteral("Nuevo"), this);
    bAlta->setObjectName(QStringLiteral("bAlta"));
    bModifica = new QPushButton(QStringLiteral("Modificar"), this);
    bModifica->setObjectName(QStringLiteral("bModifica"));
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    pie->addWidget(bAlta);
    pie->addWidget(bModifica);
    pie->addStretch();
    pie->addWidget(bAceptar);
    raiz->addLayout(pie);

    connect(edBuscar, &QLineEdit::textChanged, this, [this](const QString &t) { ui::guarded([&] { Busca(t); }); });
    // Closing is choosing: SeleccionaMunicipio reads whichever row is current.
    connect(edBuscar, &QLineEdit::returnPressed, this, [this] { close(); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { close(); });
    ui::onClick(bAlta, [this] { AltaMunicipio(*this); });
    ui::onClick(bModifica, [this] { ModificaMunicipio(*this); });
    ui::onClick(bAceptar, [this] { close(); });
}

void TfrmMunicipio::Busca(const QString &texto)
{
    QString sql = QLatin1String(kBusca);
    // A blank or all-space text drops the where clause and lists every municipality.
    const bool filtra = !texto.trimmed().isEmpty();
    if (filtra)
        sql += QString::fromLatin1(kCondicion).arg(std::max(kLargoMunicipio, texto.size()));
    qryDatos.disableControls();
    try {
        qryDatos.setSql(sql);
        if (filtra)
            qryDatos.paramByName(QStringLiteral("BUSCA")).setValue(texto);
        qryDatos.open();
    } catch (...) {
        // Re-enables the grid before the error propagates, so a failed search never leaves it
        // frozen.
        qryDatos.enableControls();
        throw;
    }
    qryDatos.enableControls();
}

void TfrmMunicipio::FilaActual(QString &provincia, QString &municipio, QString &pais)
{
    // A closed or empty list clears all three outputs; the header treats an empty province as no
    // choice.
    if (!qryDatos.isOpen() || qryDatos.isEmpty()) {
        provincia.clear();
        municipio.clear();
        pais.clear();
        return;
    }
    provincia = Texto(qryDatos, "DESPROVINCIA", 35);
    municipio = Texto(qryDatos, "DESMUNIINE", 30);
    pais = qryDatos.fieldByName(QStringLiteral("DESPAIS")).asString().trimmed();
}

void TfrmMunicipio::qryDatosAfterPost(db::Query &q)
{
    // Applied after each post, so an added or changed municipality is written immediately, without
    // waiting for the window to close.
    if (q.updatesPending())
        q.applyUpdates();
}

void MostrarMunicipios()
{
    TfrmMunicipio w;
    w.qryDatos.open();
    ui::runModal(w);
}

void SeleccionaMunicipio(QString &provincia, QString &municipio, QString &pais)
{
    TfrmMunicipio w;
    w.qryDatos.open();
    ui::runModal(w);
    // Read after the modal loop returns; the object still exists until the end of this function.
    w.FilaActual(provincia, municipio, pais);
}
