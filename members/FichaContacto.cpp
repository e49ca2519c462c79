/*
 * Helpers the card windows call while building and running a record card. They set a table's write
 * statements and key generation, and make its edits, buttons, tab pages and list grid. They also
 * check telephone fields, fill the province and municipality from a picker and print the current
 * query. Each helper works on a db::Query and the widgets passed in. The click handlers capture
 * the query by reference, so it must outlive the buttons they are attached to.
 */
#include "members/FichaContacto.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "correspondence/Correo.h"
#include "members/ControlesFicha.h"
#include "members/PaginasBloqueadas.h"
#include "members/frmTiposGestion.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DatasetModel.h"

// Delete matches on the old key and refresh on the current one, so a row whose CODIGO was edited
// is still deleted as stored and reread under its new value.
void PreparaTablaFicha(db::Query &q, db::UpdateSql &upd, const char *tabla, const char *columnas,
                       const char *procedimientoClave)
{
    const QString t = QLatin1String(tabla);
    upd.setInsertSql(SqlInsertaColumnas(tabla, columnas));
    upd.setModifySql(SqlModificaColumnas(tabla, columnas));
    upd.setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE CODIGO = :OLD_CODIGO").arg(t));
    upd.setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = :CODIGO").arg(t));
    q.setUpdateObject(&upd);
    // The procedure name is copied into a QString so the handler does not depend on the caller's
    // char pointer staying valid after this call.
    const QString procedimiento = QLatin1String(procedimientoClave);
    // Runs for each appended row and fills CODIGO from NuevaClave with that procedure, so the key
    // is set before the user types anything.
    q.onNewRecord.add([procedimiento](db::Query &nueva) {
        nueva.fieldByName(QStringLiteral("CODIGO")).setValue(NuevaClave(procedimiento));
    });
}

ui::DbEdit *CampoContacto(ui::DataSource *ds, const char *nombre, const char *campo, bool mayusculas)
{
    auto *ed = new ui::DbEdit(ds, QLatin1String(campo));
    ed->setObjectName(QLatin1String(nombre));
    ed->setUpperCase(mayusculas);
    return ed;
}

void EnlazaBotonesContacto(db::Query &q, QPushButton *municipio, QWidget *siguiente, QPushButton *mensajeria,
                           QPushButton *correo)
{
    // Each handler reads MOVIL or EMAIL at click time, from whatever row q is on then, not when
    // the buttons are linked.
    ui::onClick(municipio, [&q, siguiente] { EligeMunicipio(q, siguiente); });
    ui::onClick(mensajeria, [&q] { AbreMensajeria(q.fieldByName(QStringLiteral("MOVIL")).asString()); });
    ui::onClick(correo, [&q] { EscribeCorreoFicha(q.fieldByName(QStringLiteral("EMAIL")).asString()); });
}

// Trace: "+34 600-12.34" loses its leading "+", then every point, hyphen and blank, leaving
// "346001234", all digits, so it passes. " - " or "+" alone becomes empty after stripping and
// fails, while a blank field passes before any stripping. Only one leading "+" is dropped, so a
// "+" anywhere else is rejected.
bool TelefonoValido(const QString &numero)
{
    QString n = numero.trimmed();
    if (n.isEmpty())
        return true;
    if (n.startsWith(QLatin1Char('+')))
        n.remove(0, 1);
    for (QChar c : QStringLiteral(".- "))
        n.remove(c);
    if (n.isEmpty())
        return false;
    // Only the characters 0 to 9 count as digits here.
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Stops at the first failing field in list order, so the order of campos decides which message and
// focus the user gets; each edit must be non-null.
bool CompruebaTelefonos(db::Query &q, std::initializer_list<CampoTelefono> campos)
{
    for (const CampoTelefono &c : campos) {
        if (TelefonoValido(q.fieldByName(QLatin1String(c.campo)).asString()))
            continue;
        MuestraMensaje(QStringLiteral("El número de %1 no es correcto").arg(QString::fromUtf8(c.nombre)), mtError, mbOK);
        c.edit->setFocus();
        return false;
    }
    return true;
}

QPushButton *BotonFicha(const char *nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(ayuda);
    return b;
}

QHBoxLayout *FilaConBoton(QWidget *campo, QWidget *boton)
{
    auto *h = new QHBoxLayout;
    h->addWidget(campo, 1);
    h->addWidget(boton);
    return h;
}

// The grid takes all spare width, and the trailing stretch keeps the buttons packed at the top of
// their column.
QWidget *PaginaConBotones(QWidget *grid, std::initializer_list<QPushButton *> botones)
{
    auto *pagina = new QWidget;
    auto *h = new QHBoxLayout(pagina);
    h->addWidget(grid, 1);
    auto *v = new QVBoxLayout;
    for (QPushButton *b : botones)
        v->addWidget(b);
    v->addStretch();
    h->addLayout(v);
    return pagina;
}

ui::DbGrid *PaginaListado(QTabWidget *paginas, ui::DataSource *ds, QObject *owner, const QString &titulo,
                          std::initializer_list<ColumnaListado> columnas)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tsListado"));
    auto *m = new ui::DatasetModel(ds, owner);
    for (const ColumnaListado &c : columnas)
        m->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo));
    auto *grid = new ui::DbGrid(m, pagina);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // The model columns were added in this same order, so i is the grid column of each entry; an
    // ancho of 0 or less leaves the default width.
    int i = 0;
    for (const ColumnaListado &c : columnas) {
        if (c.ancho > 0)
            grid->setColumnWidth(i, c.ancho);
        ++i;
    }
    // The last column absorbs whatever width the others leave.
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *v = new QVBoxLayout(pagina);
    v->addWidget(grid);
    paginas->addTab(pagina, titulo);
    return grid;
}

PaginasBloqueadas *MontaPaginasFicha(QWidget *panel, QTabWidget *paginas, db::Query &q, QAbstractItemView *listado)
{
    (new QVBoxLayout(panel))->addWidget(paginas);
    auto *bloqueadas = new PaginasBloqueadas(paginas, &q);
    // bloqueadas is the connection's context object, so the double-click link ends when it is
    // destroyed.
    QObject::connect(listado, &QAbstractItemView::doubleClicked, bloqueadas, [bloqueadas] { bloqueadas->muestra(0); });
    return bloqueadas;
}

void EligeMunicipio(db::Query &q, QWidget *siguiente, const QString &campoProvincia, const QString &campoMunicipio)
{
    QString provincia, municipio, pais;
    SeleccionaMunicipio(provincia, municipio, pais);
    // An empty province is taken as the picker closing without a choice, and the record is left
    // untouched.
    if (provincia.isEmpty())
        return;
    q.edit();
    q.fieldByName(campoProvincia).setValue(provincia);
    q.fieldByName(campoMunicipio).setValue(municipio);
    // siguiente may be null, and then the focus stays where it is.
    if (siguiente)
        siguiente->setFocus();
}

void EscribeCorreoFicha(const QString &email)
{
    // An address of blanks only counts as missing; otherwise it is passed on trimmed.
    if (email.trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("No ha indicado la cuenta de correo"), mtInformation, mbOK);
        return;
    }
    EscribeCorreoA(email.trimmed());
}

// The validator must match the whole text: with ancho 5 up to five digits are accepted, an empty
// field too; it is owned by ed.
void SoloDigitos(QLineEdit *ed, int ancho)
{
    ed->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(ancho)), ed));
}

void ImprimeFicha(db::Query &q, const QString &informe)
{
    if (!q.isOpen() || q.isEmpty()) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
        return;
    }
    // The current row is saved because the report reads q through fsDatos and may move its cursor.
    const db::Query::Bookmark fila = q.bookmark();
    struct Vuelve {
        db::Query &q;
        db::Query::Bookmark fila;
        // Restores the row at scope exit, on a normal return or on an exception; it swallows its
        // own errors because a throw from a destructor during unwinding would end the program.
        // Declared before the report objects, it is destroyed after them, once nothing reads q
        // anymore.
        ~Vuelve()
        {
            try {
                if (q.isOpen() && q.bookmarkValid(fila))
                    q.gotoBookmark(fila);
            } catch (...) {
            }
        }
    } vuelve{q, fila};
    // The firm's data, read on the shared connection and opened before the datasets are bound to
    // the report.
    db::Query tbEmpresa(&dm->datos, &dm->transacion);
    tbEmpresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    tbEmpresa.open();
    report::QueryDataset fsDatos(&q), fsEmpresa(&tbEmpresa);
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    imp.CargaInforme(informe);
    imp.Report->showPreview();
}
