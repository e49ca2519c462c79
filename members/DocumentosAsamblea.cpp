/*
 * Runs the document commands of the assemblies window from the state of a TfrmAsambleas.
 * PreparaValoresAsamblea gathers the values for a notice or for minutes. It walks the attendance
 * query, runs RELLENA_ASAMPEND, and then reads the debtors and the agenda with statements bound to
 * the assembly and association codes. Combina then asks for the template and the members, and
 * merges while those values are held in an AmbitoAsamblea. The signature sheet instead loads a
 * report over four datasets and previews it.
 */
#include "members/DocumentosAsamblea.h"

#include <QStringList>

#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "correspondence/InformePersonalizado.h"
#include "correspondence/frmEditarWord.h"
#include "members/CalculosAsamblea.h"
#include "members/frmAsambleas.h"
#include "members/frmBuscaConvocatoria.h"
#include "members/frmFiltroActa.h"
#include "members/frmPlantillasAsamblea.h"
#include "platform/db/StoredProc.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"

namespace {

const char *const kDeudores =
    "SELECT APEYNOM, SALDO_PENDIENTE FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = :CODASAMBLEA "
    "AND CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM";
const char *const kPuntos =
    "SELECT CODVOTACION, NOMBRE FROM ASAMBLEA_VOTACIONES WHERE CODCOMUNIDAD = :CODCOMUNIDAD "
    "AND CODASAMBLEA = :CODASAMBLEA ORDER BY CODVOTACION";
const char *const kDatosAsamblea = "SELECT * FROM ASAMBLEA WHERE CODIGO = :CODIGO";
const char *const kInformeFirmas = "aso_FirmasAsamblea";

// Fills the pending table for this assembly and association, dated by the date in edFecha.
// PreparaValoresAsamblea runs it before reading kDeudores, which reads what it leaves.
void RellenaPendientes(TfrmAsambleas &w)
{
    db::StoredProc sp(&dm->datos, QStringLiteral("RELLENA_ASAMPEND"));
    sp.prepare();
    sp.paramByName(QStringLiteral("CODASAMBLEA")).setValue(w.CodAsamblea());
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(w.CodComunidad());
    sp.paramByName(QStringLiteral("FECHA")).setValue(QDateTime(w.edFecha->date(), QTime()));
    sp.execProc();
}

// A statement of this assembly, opened.
void Abre(db::Query &q, const char *sql, TfrmAsambleas &w)
{
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODASAMBLEA")).setValue(w.CodAsamblea());
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(w.CodComunidad());
    q.open();
}

QByteArray Texto(TfrmAsambleas &w, const char *campo)
{
    // ACTA and CONV are read as raw bytes and passed on as stored.
    return w.qryDatos.fieldByName(QLatin1String(campo)).value().toByteArray();
}

// The notice or the minutes: the template, the members, the merge.
void Combina(TfrmAsambleas &w, ValoresAsamblea valores, void (*selecciona)(QString &, bool &), const QString &maestra)
{
    // The template code starts as "NOMBRECORTO" and `selecciona` may replace it. The merge goes
    // ahead only if `selecciona` sets `acepta`.
    QString plantilla = QStringLiteral("NOMBRECORTO");
    bool acepta = false;
    selecciona(plantilla, acepta);
    if (!acepta)
        return;
    QStringList socios;
    SeleccionaSociosActa(w.CodComunidad(), socios);
    if (socios.isEmpty())
        return;  // closed with nobody marked: no document
    // The values live in `ambito` until the function returns, so they hold for the whole merge.
    AmbitoAsamblea ambito(std::move(valores));
    EjecutarInformePersonalizadoMaestro(plantilla, maestra, QLatin1String(kDetalleConvocatoriaActa), true);
}

}  // namespace

ValoresAsamblea PreparaValoresAsamblea(TfrmAsambleas &w, int anchoDeudor, bool acta)
{
    ValoresAsamblea v;
    if (acta) {
        db::Currency suma;
        // Whether the assembly is CONSTITUTIVA, ignoring spaces around the type's text, changes
        // how each attendee line is written.
        const bool constitutiva = w.cbTipo->currentText().trimmed() == QLatin1String("CONSTITUTIVA");
        db::Query &a = w.qryAsistencias;
        if (!a.isOpen())
            a.open();
        // The current row is saved and the controls frozen so the walk does not move the window's
        // grid. The row is restored only if its bookmark is still valid.
        const db::Query::Bookmark fila = a.bookmark();
        a.disableControls();
        for (a.first(); !a.eof(); a.next()) {
            // Only rows marked "S" count. With weights 0.25 and 0.5 on two such rows, the sum is
            // 0.75, each weight added after conversion to db::Currency.
            if (a.fieldByName(QStringLiteral("ASISTE")).asString() != QLatin1String("S"))
                continue;
            v.ListaAsistentes << LineaAsistente(a.fieldByName(QStringLiteral("APEYNOM")).asString(),
                                                a.fieldByName(QStringLiteral("REPRESENTANTE")).asString(),
                                                a.fieldByName(QStringLiteral("NIF")).asString(), constitutiva);
            const double peso = a.fieldByName(QStringLiteral("COEFICIENTE")).asDouble();
            v.ListaCoeficientes << LineaCoeficiente(peso);
            suma += db::toCurrency(peso);
        }
        if (a.bookmarkValid(fila))
            a.gotoBookmark(fila);
        a.enableControls();
        v.SumaCoeficientes = TextoSumaCoeficientes(suma);
    }
    // Runs for both documents, before the debtors are read.
    RellenaPendientes(w);
    db::Query d(&dm->datos, &dm->transacion);
    // Each debtor, in APEYNOM order, gives a name line padded to the width (67 for the notice, 65
    // for the minutes) and an amount line.
    for (Abre(d, kDeudores, w); !d.eof(); d.next()) {
        v.ListaDeudores << LineaDeudor(d.field(0).asString(), anchoDeudor);
        v.ListaImportesDeudores << LineaImporteDeudor(d.field(1).asDouble());
    }
    if (acta) {
        db::Query p(&dm->datos, &dm->transacion);
        // The agenda comes in CODVOTACION order, as number and name.
        for (Abre(p, kPuntos, w); !p.eof(); p.next())
            v.ListaOrdenDelDia << LineaOrdenDelDia(p.field(0).asInteger(), p.field(1).asString());
        v.CampoActa = Texto(w, "ACTA");
    } else {
        v.CampoConvocatoria = Texto(w, "CONV");
    }
    return v;
}

void ImprimirConvocatoria(TfrmAsambleas &w)
{
    if (!w.InicioDocumento())
        return;
    Combina(w, PreparaValoresAsamblea(w, 67, false), SeleccionaPlantillaConvocatoria,
            SqlMaestraConvocatoria(w.CodAsamblea()));
}

void ImprimirActa(TfrmAsambleas &w)
{
    if (!w.InicioDocumento())
        return;
    Combina(w, PreparaValoresAsamblea(w, 65, true), SeleccionaPlantillaActa, SqlMaestraActa(w.CodAsamblea()));
}

void ImprimirVotaciones(TfrmAsambleas &w)
{
    if (!w.InicioDocumento())
        return;
    db::Query p(&dm->datos, &dm->transacion);
    Abre(p, kPuntos, w);
    // An assembly without vote points produces no document.
    if (p.isEmpty())
        return;
    EjecutarInformePersonalizadoMaestro(QStringLiteral("VOTA"), SqlMaestraVotaciones(w.CodComunidad(), w.CodAsamblea()),
                                        QLatin1String(kDetalleVotaciones), true);
}

void DisenarPlantillasConvocatoria(TfrmAsambleas &w)
{
    if (w.InicioDocumento())
        MostrarPlantillasConvocatoria();
}

void DisenarPlantillasActa(TfrmAsambleas &w)
{
    if (w.InicioDocumento())
        MostrarPlantillasActa();
}

void DisenarVotaciones(TfrmAsambleas &w)
{
    if (w.InicioDocumento())
        EditarPlantillaInforme(QStringLiteral("VOTA"));
}

void ImprimirFirmas(TfrmAsambleas &w)
{
    // Nothing happens unless the assembly query is open and has a row.
    if (!w.qryDatos.isOpen() || w.qryDatos.isEmpty())
        return;
    // Closing first lets the new CODASAMBLEA take effect when the query reopens.
    w.qryFirmas.close();
    w.qryFirmas.paramByName(QStringLiteral("CODASAMBLEA")).setValue(w.CodAsamblea());
    w.qryFirmas.open();
    db::Query asamblea(&dm->datos, &dm->transacion);
    asamblea.setSql(QLatin1String(kDatosAsamblea));
    asamblea.paramByName(QStringLiteral("CODIGO")).setValue(w.CodAsamblea());
    asamblea.open();
    report::QueryDataset firmas(&w.qryFirmas), datos(&asamblea), comunidad(&w.tbComunidad), empresa(&w.tbEmpresa);
    TfrmImprimir imp;
    // Each dataset is handed to the report under its own name, and the layout is loaded only after
    // all four are set.
    imp.Report->setDataset(QStringLiteral("fsFirmas"), &firmas);
    imp.Report->setDataset(QStringLiteral("fsDatosAsamblea"), &datos);
    imp.Report->setDataset(QStringLiteral("fsComunidad"), &comunidad);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &empresa);
    imp.CargaInforme(QLatin1String(kInformeFirmas));
    imp.Report->showPreview();
}
