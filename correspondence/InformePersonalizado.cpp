/*
 * Merges database rows into a Word template. setNombreCorto loads the template and its source
 * query into temporary files. ejecutarInforme checks and opens the query in a read-only
 * transaction, either alone or driven by a master query, and calls rellenarRegistro once per data
 * row or once per master row. The first call fills the document's own body, and each later call
 * appends a copy of the template after a page break. A repeat block in a table instead copies rows
 * for every data row and uses up the whole result. Every marker is filled from the current row of
 * qrDatos, so that cursor is shared state.
 */
#include "correspondence/InformePersonalizado.h"

#include "core/RutinasFicheros.h"
#include "correspondence/FicherosInforme.h"
#include "correspondence/FuenteDatos.h"
#include "correspondence/ImporteEnLetra.h"
#include "correspondence/InformePersonalizadoUi.h"
#include "correspondence/Marcadores.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/word/DocConversion.h"
#include "platform/word/Document.h"
#include "platform/word/Rtf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <set>

namespace {

const char *const kPlantilla = "select codlistado, documento, codfuente from list_informe where nombrecorto = :nombrecorto";
const char *const kEscribeConvertida = "update list_informe i set i.documento =:documento where i.codlistado =:codlistado";
const char *const kFuente = "select query, descrip from list_fuentes where codfuente = :codfuente";
const char *const kCampos = "select * from LIST_CAMPOS where codfuente = :codfuente";
const char *const kInmuebles = "select departamento, coeficiente, euroimporte from inmuebles where codcliente = :codcliente order by departamento";
const char *const kObservaciones = "select observaciones from clientes where codigo = :codigo";
const char *const kPresidente =
    "select c.apeynom, c.nif from comunidad m join clientes c on c.codigo = m.presidencia and c.codcomunidad = m.codigo "
    "where m.codigo = :codigo";
const char *const kBanco = "select desbanco from comun_bancos where codbanco = :codbanco";
const char *const kImagenes = "select picture from imagenes where codinmueble = :codinmueble order by id";

// Private-use characters that bracket a total's field name inside repeat rows, where the total is
// not known until every row has been read. rellenarRegistro swaps each bracketed name for its
// formatted total afterwards.
const QChar kMarcaTotal(0xE000);
const QChar kFinMarcaTotal(0xE001);

// Lets the window repaint while the document fills; a few times a second is enough, and
// processing events for every row would cost more than filling it.
void dejaRespirar()
{
    // The timer starts invalid, so the first call always processes events; after that it does so
    // at most once every 20 ms.
    static QElapsedTimer reloj;
    if (reloj.isValid() && reloj.elapsed() < 20)
        return;
    QApplication::processEvents();
    reloj.start();
}

const QRegularExpression &reRellenar()
{
    // With the alternatives in this order, group 1 is a total, group 2 a command such as #$NumReg#
    // and group 3 a field, which is how rellenarMarca tells them apart.
    static const QRegularExpression re(QStringLiteral("(%1)|(%2)|(%3)")
                                           .arg(ExpresionTotal().pattern(), ExpresionComando().pattern(), ExpresionCampo().pattern()));
    return re;
}

// One Inmueble per property of the client, ordered by department, for the list lines built in
// especial.
std::vector<Inmueble> leeInmuebles(db::Database *datos, const QVariant &cliente)
{
    db::Query q(datos);
    q.setSql(QString::fromLatin1(kInmuebles));
    q.paramByName(QStringLiteral("codcliente")).setValue(cliente);
    q.open();
    std::vector<Inmueble> v;
    for (; !q.eof(); q.next())
        v.push_back({q.fieldByName(QStringLiteral("DEPARTAMENTO")).asString(), q.fieldByName(QStringLiteral("COEFICIENTE")).value(),
                     q.fieldByName(QStringLiteral("EUROIMPORTE")).value()});
    return v;
}

}  // namespace

// A single instance for the whole process, holding the connections the reports use.
ConexionesInforme &conexionesInforme()
{
    static ConexionesInforme c;
    return c;
}

TInformePersonalizado::TInformePersonalizado(const ConexionesInforme &conexiones)
    : qrCampos(conexiones.informes), qrMaestra(conexiones.datos), qrDatos(conexiones.datos), conexiones_(conexiones)
{
    if (!conexiones_.datos || !conexiones_.informes)
        throw ErrorInforme(QStringLiteral("La base de datos no está abierta"));
    qrCampos.setSql(QString::fromLatin1(kCampos));
    // The master and data queries both read in this one read-only transaction on the data
    // database, and RechazoFuenteDatos reads the catalogue in it too.
    lectura_ = std::make_unique<db::Transaction>();
    lectura_->setReadOnly(true);
    lectura_->addDatabase(conexiones_.datos);
    qrMaestra.setTransaction(lectura_.get());
    qrDatos.setTransaction(lectura_.get());
}

TInformePersonalizado::~TInformePersonalizado()
{
    // The data query may have the master as its source, so it is closed first.
    qrDatos.close();
    qrMaestra.close();
}

void TInformePersonalizado::setNombreCorto(const QString &nombre)
{
    FNombreCorto = nombre;
    cargarPlantilla();
}

void TInformePersonalizado::cargarPlantilla()
{
    db::Query q(conexiones_.informes);
    q.setSql(QString::fromLatin1(kPlantilla));
    q.paramByName(QStringLiteral("nombrecorto")).setValue(FNombreCorto);
    q.open();
    // An unknown short name stops the load here, before any file is written.
    if (q.isEmpty())
        throw ErrorInforme(QStringLiteral("Informe no encontrado: ") + FNombreCorto);
    const QVariant codfuente = q.fieldByName(QStringLiteral("CODFUENTE")).value();
    qrCampos.paramByName(QStringLiteral("codfuente")).setValue(codfuente);
    const QByteArray documento = q.fieldByName(QStringLiteral("DOCUMENTO")).value().toByteArray();

    // The stored bytes are written to a file so that fileKind can tell their format and, for a
    // .doc, the conversion can read them.
    const QString crudo = FicheroTemporalInforme(QStringLiteral("doc"));
    BorraAlSalirInforme borraCrudo{crudo};
    EscribeFicheroInforme(crudo, documento);
    // Two copies are kept. nombreDocumento becomes the output, whose own body is the first
    // record's copy, while nombrePlantilla stays untouched and is appended once for every later
    // record.
    nombreDocumento = FicheroTemporalInforme(QStringLiteral("docx"));
    nombrePlantilla = FicheroTemporalInforme(QStringLiteral("docx"));
    if (word::fileKind(crudo) == 1) {
        // An old .doc: converted once, written back, so later runs find the new format.
        ConvertirDocADocx(crudo, nombreDocumento);
        const QByteArray convertido = LeeFicheroInforme(nombreDocumento);
        db::Query upd(conexiones_.informes);
        upd.setSql(QString::fromLatin1(kEscribeConvertida));
        upd.paramByName(QStringLiteral("documento")).setValue(QVariant(convertido));
        upd.paramByName(QStringLiteral("codlistado")).setValue(q.fieldByName(QStringLiteral("CODLISTADO")).value());
        upd.execSql();
        EscribeFicheroInforme(nombrePlantilla, convertido);
    } else {
        EscribeFicheroInforme(nombreDocumento, documento);
        EscribeFicheroInforme(nombrePlantilla, documento);
    }

    db::Query f(conexiones_.informes);
    f.setSql(QString::fromLatin1(kFuente));
    f.paramByName(QStringLiteral("codfuente")).setValue(codfuente);
    f.open();
    // A missing source leaves the query and its name empty instead of failing here.
    query = f.isEmpty() ? QString() : f.fieldByName(QStringLiteral("QUERY")).asString();
    nombreFuente = f.isEmpty() ? QString() : f.fieldByName(QStringLiteral("DESCRIP")).asString();
}

QString TInformePersonalizado::ejecutarInforme()
{
    InterfazInforme &ui = interfazInforme();
    std::unique_ptr<ProgresoInforme> progreso = ui.creaProgreso();
    dejaRespirar();
    // The merge reads apart from the shared transaction: what the program has written so
    // far is committed first, so that the merge sees it.
    if (db::Transaction *t = conexiones_.datos->defaultTransaction(); t && t->isActive() && !t->inSavepoint())
        t->commitRetaining();
    // A blank master SQL means a plain run, with one copy per data row.
    const bool maestro = !Sql_Maestra.trimmed().isEmpty();
    // Nothing runs that is not one plain query: the read-only transaction stops writes, not
    // a generator moved.
    auto compruebaFuente = [&](const QString &consulta) {
        const QString rechazo = RechazoFuenteDatos(consulta, *conexiones_.datos, lectura_.get());
        if (!rechazo.isEmpty())
            throw ErrorInforme(QStringLiteral("El informe %1 no se ha generado. ").arg(FNombreCorto) + rechazo);
    };
    if (maestro) {
        compruebaFuente(Sql_Maestra);
        qrMaestra.setSql(Sql_Maestra);
        qrMaestra.open();
        // An empty master result shows the message and returns an empty path; no document is made.
        if (qrMaestra.isEmpty()) {
            ui.mensaje(QStringLiteral("No existen registros"), 2, 4);
            return {};
        }
    }

    where = QLatin1Char(' ') + where + QLatin1Char(' ');
    QString texto = query;
    texto.replace(QStringLiteral("%s"), where);
    QString sql;
    const QString prefijo = FNombreCorto.left(7);
    // Report names starting REC_PEN or REC_DEV are sorted by FECHAEMISION. Every other source has
    // one exact condition text rewritten, and only that literal text is touched.
    if (prefijo == QLatin1String("REC_PEN") || prefijo == QLatin1String("REC_DEV")) {
        sql = texto + where + QStringLiteral(" ORDER BY FECHAEMISION");
    } else {
        texto.replace(QStringLiteral("i.renta_nueva_revision > i.renta"),
                      QStringLiteral("i.renta_nueva_revision <> i.renta and i.renta_nueva_revision > 0"));
        sql = texto + where;
    }
    // The check runs on the final text, after every substitution, so the query that runs is the
    // one that was checked.
    compruebaFuente(sql);
    try {
        qrDatos.setSql(sql);
        if (maestro)
            qrDatos.setMasterSource(&qrMaestra);
        qrDatos.open();
    } catch (const db::DbError &e) {
        // The database error is shown with the report, the source name and the SQL itself,
        // separated by blank lines.
        throw ErrorInforme(QStringLiteral("Error ejecuntado el Informe %1 de la Fuente %2").arg(FNombreCorto, nombreFuente)
                           + QStringLiteral("\r\r") + sql + QStringLiteral("\r\r") + e.text());
    }
    // A master row without detail rows gets no copy; the run stops only when no master row has any.
    if (maestro ? !AlgunaFilaConDetalle() : qrDatos.isEmpty()) {
        ui.mensaje(QStringLiteral("No existen registros"), 2, 4);
        return {};
    }

    // Word is not watched filling the document here, so the wait window shows in every run.
    progreso->muestra();
    BorraAlSalirInforme borraPlantilla{nombrePlantilla};
    // Both documents are opened only now, after the checks, so a run without rows opens no
    // document.
    word::Document salida = word::Document::open(nombreDocumento);
    plantilla_ = std::make_unique<word::Document>(word::Document::open(nombrePlantilla));
    dejaRespirar();

    // #$TotalReg# shows the data row count in a plain run and the master row count in a master
    // run.
    TotalRegistrosInforme = qrDatos.recordCount();
    NumeroRegistroInforme = 0;
    progreso->ponMaximo(TotalRegistrosInforme);
    qrDatos.first();
    bool primero = true;
    if (!maestro) {
        while (!qrDatos.eof()) {
            ++NumeroRegistroInforme;
            // true means a repeat block used every row in this one copy, so no further copies are
            // made.
            const bool consumido = rellenarRegistro(salida, primero);
            primero = false;
            progreso->ponTexto2(QStringLiteral("Generando %1 de %2").arg(NumeroRegistroInforme).arg(TotalRegistrosInforme));
            progreso->ponPosicion(NumeroRegistroInforme);
            dejaRespirar();
            if (consumido)
                break;
            qrDatos.next();
        }
    } else {
        TotalRegistrosInforme = qrMaestra.recordCount();
        progreso->ponMaximo(TotalRegistrosInforme);
        int hechos = 0;
        for (qrMaestra.first(); !qrMaestra.eof(); qrMaestra.next()) {
            dejaRespirar();
            // The data query follows the current master row, and isEmpty skips a master row that
            // has no detail. NumeroRegistroInforme keeps counting across master rows.
            for (qrDatos.first(); !qrDatos.isEmpty() && !qrDatos.eof(); qrDatos.next()) {
                ++NumeroRegistroInforme;
                const bool consumido = rellenarRegistro(salida, primero);
                primero = false;
                if (consumido)
                    break;
            }
            ++hechos;
            progreso->ponTexto2(QStringLiteral("Generando %1 de %2").arg(hechos).arg(TotalRegistrosInforme));
            progreso->ponPosicion(hechos);
            dejaRespirar();
        }
    }
    // The wait window is closed before the document is opened for the user.
    salida.save(nombreDocumento);
    progreso.reset();
    ui.abreDocumento(nombreDocumento);
    return nombreDocumento;
}

bool TInformePersonalizado::AlgunaFilaConDetalle()
{
    // Relies on qrDatos following qrMaestra's current row. It stops at the first master row with
    // detail and leaves the master cursor there.
    for (qrMaestra.first(); !qrMaestra.eof(); qrMaestra.next())
        if (!qrDatos.isEmpty())
            return true;
    return false;
}

bool TInformePersonalizado::rellenarRegistro(word::Document &salida, bool primero)
{
    // Must be called on a current data row; an exhausted cursor is reported as having no data.
    if (qrDatos.isEmpty() || qrDatos.eof())
        throw ErrorInforme(QStringLiteral("No hay datos para generar el informe"));
    std::vector<pugi::xml_node> ambito;
    // The first record fills the output's own body. Each later one appends a fresh copy of the
    // untouched template, with a page break before it.
    if (primero) {
        ambito = salida.content();
    } else {
        ambito = salida.appendCopy(plantilla_->content());
        if (!ambito.empty())
            salida.insertPageBreakBefore(ambito.front());
    }

    // Totals belong to this copy: register them, renamed so that only placing finds them.
    ListaCamposTotal.clear();
    word::forEachMatch(word::Document::paragraphs(ambito), ExpresionRegistroTotal(),
                       [&](word::ParagraphText &pt, const QRegularExpressionMatch &m) {
                           // The part after the marker's first eight characters, at most 100 of
                           // them. For IMPORTE,2)# the field is IMPORTE with 2 decimals; a missing
                           // or non-numeric decimal count gives 0.
                           const QString resto = m.captured().mid(8).left(100);
                           QString dentro = resto;
                           if (dentro.endsWith(QLatin1String(")#")))
                               dentro.chop(2);
                           TCampoTotal t;
                           t.Campo = dentro.section(QLatin1Char(','), 0, 0);
                           t.Decimales = std::max(0, dentro.section(QLatin1Char(','), 1, 1).toInt());
                           ListaCamposTotal.push_back(t);
                           return pt.replace(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()),
                                             QStringLiteral("#$Total(") + resto);
                       });

    // Repeat blocks: table rows copied once per data row, filled with that row.
    std::set<pugi::xml_node> repetidas;
    std::vector<pugi::xml_node> conTotales;   // paragraphs of the copies that hold a total's mark
    // The copy's paragraphs without the rows already generated by a repeat block, so neither the
    // search for the next block nor the final fill touches those rows.
    auto libres = [&] {
        return word::Document::paragraphs(ambito, [&](pugi::xml_node n) { return repetidas.count(n) > 0; });
    };
    static const QRegularExpression reRepetir(QStringLiteral("#\\$Repetir#"));
    static const QRegularExpression reFin(QStringLiteral("#\\$Fin Repetir#"));
    const QString errorTabla = QStringLiteral("Para poder repetir un registro debe estar dentro de una tabla");
    bool hubo = false;
    for (;;) {
        const auto inicio = word::findFirst(libres(), reRepetir);
        if (!inicio)
            break;
        // Both markers are erased from the template rows before copying, so no copy carries them.
        word::ParagraphText(inicio->paragraph).replace(inicio->start, inicio->length, QString());
        const pugi::xml_node tr1 = word::Document::enclosing(inicio->paragraph, "w:tr");
        if (!tr1)
            throw ErrorInforme(errorTabla);
        const pugi::xml_node tabla = tr1.parent();
        const int r1 = word::Document::rowNumber(tr1);
        const auto fin = word::findFirst(libres(), reFin, inicio->paragraph);
        if (!fin)
            throw ErrorInforme(QStringLiteral("Falta el comando \"#$Fin Repetir#\""));
        word::ParagraphText(fin->paragraph).replace(fin->start, fin->length, QString());
        const pugi::xml_node tr2 = word::Document::enclosing(fin->paragraph, "w:tr");
        if (!tr2)
            throw ErrorInforme(errorTabla);
        const int r2 = word::Document::rowNumber(tr2);
        const auto filas = word::Document::rows(tabla);
        std::vector<pugi::xml_node> bloque;
        // Row numbers are one-based. The block runs from the row holding #$Repetir# to the row
        // holding #$Fin Repetir#, capped at the table's last row.
        for (int r = r1; r <= r2 && r <= static_cast<int>(filas.size()); ++r)
            bloque.push_back(filas[static_cast<size_t>(r - 1)]);

        // The block's placeholders are found once; every row's copy is filled at the same places.
        const std::vector<word::Placeholder> marcas = word::findPlaceholders(word::Document::paragraphs(bloque), reRellenar());
        std::vector<MarcaLeida> leidas;
        leidas.reserve(marcas.size());
        for (const word::Placeholder &p : marcas)
            leidas.push_back(leeMarca(p.match.captured()));
        // Within a block, #$NumReg# counts that block's rows from 1.
        NumeroRegistroInforme = 0;
        pugi::xml_node despues = bloque.empty() ? pugi::xml_node() : bloque.back();
        for (qrDatos.first(); !qrDatos.eof(); qrDatos.next()) {
            ++NumeroRegistroInforme;
            dejaRespirar();
            // Each total adds this row's value of its field. A field the query lacks, or one that
            // cannot be read as a number, adds nothing.
            for (TCampoTotal &t : ListaCamposTotal) {
                db::Field *f = qrDatos.findField(t.Campo.toUpper());
                if (!f)
                    continue;
                try {
                    t.ValorAcumulado += db::Currency::fromDouble(f->asDouble());
                } catch (const db::DbError &) {
                }
            }
            std::vector<pugi::xml_node> nuevas;
            for (pugi::xml_node r : bloque) {
                // Each row's copies are chained after the previous copy, so the rows come out in
                // data order below the template block.
                despues = salida.copyRowAfter(r, despues);
                nuevas.push_back(despues);
            }
            word::handlePlaceholders(word::Document::paragraphs(nuevas), marcas,
                                     [&](word::ParagraphText &pt, const word::Placeholder &p, int inicio) {
                                         // Paragraphs holding a total's mark are remembered for
                                         // the final replacement; a paragraph is not added twice
                                         // in a row.
                                         if (p.match.capturedLength(1) > 0
                                             && (conTotales.empty() || conTotales.back() != pt.paragraph()))
                                             conTotales.push_back(pt.paragraph());
                                         return rellenarMarca(salida, pt, p.match, inicio, true,
                                                              &leidas[static_cast<size_t>(&p - marcas.data())]);
                                     });
            repetidas.insert(nuevas.begin(), nuevas.end());
        }
        // The template rows themselves are removed once every data row has its copy.
        for (auto it = bloque.rbegin(); it != bloque.rend(); ++it)
            word::Document::deleteRow(*it);
        hubo = true;
    }

    // The rest of the copy takes the first row's values after a repeat block, and the totals.
    if (hubo)
        qrDatos.first();
    // Outside the blocks totalesAlFinal is false, so totals there are written at once, since the
    // sums are already complete.
    rellenarCampos(salida, libres(), false);
    if (hubo) {
        static const QRegularExpression reMarca(QStringLiteral("%1([^%2]*)%2").arg(kMarcaTotal, kFinMarcaTotal));
        // Every row shows the same final totals: each one is formatted once.
        QHash<QString, QString> textos;
        word::replaceAll(conTotales, reMarca, [&](const QRegularExpressionMatch &m) {
            const QString campo = m.captured(1);
            auto it = textos.constFind(campo);
            if (it == textos.constEnd())
                it = textos.insert(campo, textoTotal(campo));
            return *it;
        });
        // Leaving the cursor past the last row tells the callers that every row has been used.
        qrDatos.last();
        qrDatos.next();
    }
    return hubo;
}

QString TInformePersonalizado::textoTotal(const QString &campo) const
{
    for (const TCampoTotal &t : ListaCamposTotal)
        if (t.Campo == campo)
            return FormateaNumero(t.ValorAcumulado.toDouble(), t.Decimales);
    return QStringLiteral("???");
}

void TInformePersonalizado::rellenarCampos(word::Document &salida, const std::vector<pugi::xml_node> &parrafos, bool totalesAlFinal)
{
    word::forEachMatch(parrafos, reRellenar(), [&](word::ParagraphText &pt, const QRegularExpressionMatch &m) {
        return rellenarMarca(salida, pt, m, static_cast<int>(m.capturedStart()), totalesAlFinal);
    });
}

TInformePersonalizado::MarcaLeida TInformePersonalizado::leeMarca(const QString &marcador)
{
    const PartesCampo partes = separarCampo(marcador);
    // Holds the whole marker upper-cased, the field name as written and upper-cased, and its
    // format, all taken from separarCampo.
    return {marcador.toUpper(), partes.nombre, partes.nombre.toUpper(), partes.formato};
}

word::Position TInformePersonalizado::rellenarMarca(word::Document &salida, word::ParagraphText &pt, const QRegularExpressionMatch &m,
                                                    int inicio, bool totalesAlFinal, const MarcaLeida *leida)
{
    const int largo = static_cast<int>(m.capturedLength());
    if (m.capturedLength(1) > 0) {
        // #$Total(FIELD...)#: the name from the 9th character to the first comma or ")".
        const QString campo = m.captured().mid(8);
        qsizetype fin = 0;
        while (fin < campo.size() && campo[fin] != QLatin1Char(',') && campo[fin] != QLatin1Char(')'))
            ++fin;
        const QString nombre = campo.left(fin);
        const QString valor = totalesAlFinal ? kMarcaTotal + nombre + kFinMarcaTotal : textoTotal(nombre);
        return pt.replace(inicio, largo, valor);
    }
    if (m.capturedLength(2) > 0) {
        const QString nombre = m.captured().mid(2, largo - 3);
        QString valor = QStringLiteral("???");
        if (nombre == QLatin1String("NumReg"))
            valor = QString::number(NumeroRegistroInforme);
        else if (nombre == QLatin1String("TotalReg"))
            valor = QString::number(TotalRegistrosInforme);
        return pt.replace(inicio, largo, valor);
    }
    return rellenarCampo(salida, pt, m, inicio, leida);
}

word::Position TInformePersonalizado::rellenarCampo(word::Document &salida, word::ParagraphText &pt, const QRegularExpressionMatch &m,
                                                    int inicio, const MarcaLeida *leida)
{
    // Repeat blocks pass in the marker already read; any other marker is read here.
    const MarcaLeida propia = leida ? MarcaLeida() : leeMarca(m.captured());
    const MarcaLeida &marca = leida ? *leida : propia;
    const int largo = static_cast<int>(m.capturedLength());
    const QString &mayus = marca.mayus;
    const QString &nombre = marca.nombreMayus;
    // Lookup order is a column of the data row, then a column of the master row, then the fixed
    // markers below; the first match decides.
    if (db::Field *f = nombre.isEmpty() ? nullptr : qrDatos.findField(nombre)) {
        QString texto;
        if (f->type() == db::FieldType::DateTime || f->type() == db::FieldType::Date) {
            texto = FormateaFechaCampo(f->asDateTime(), marca.formato);
        } else {
            static const QStringList especiales{
                "#LISTADO_INMUEBLES#", "#OBSERVACIONES#", "#PRESIDENTE#", "#PRESIDENTE_NOMBRE#", "#PRESIDENTE_NIF#",
                "#PROPIETARIO_CUOTARECIBO#", "#PROPIETARIO_PROPIEDADES#", "#PROPIETARIO_PROPIED_COEF#",
                "#INMUEBLE_PRECIO_LETRAS#", "#INMUEBLE_PRECIO_LETRAS_CATALAN#", "#OPERACION_ENTRADA_LETRAS#",
                "#OPERACION_ENTRADA_LETRAS_CAT#", "#IMAGEN1#", "#IMAGEN2#", "#IMAGEN3#", "#IMAGEN4#", "#COMUNIDAD_CUENTA#"};
            // These markers are expanded only when the data query has a column of the same name.
            // Without one, #IMAGEN1# to #IMAGEN4# are still handled further down.
            if (especiales.contains(mayus))
                return especial(salida, pt, inicio, largo, mayus);
            texto = TextoCampo(f->type(), f->value(), marca.formato);
        }
        // onGetText may change the text before it is placed, and it receives the field name as
        // written.
        if (onGetText)
            onGetText(qrDatos, marca.nombre, texto);
        return pt.replace(inicio, largo, texto);
    }
    if (db::Field *f = (nombre.isEmpty() || !qrMaestra.isOpen()) ? nullptr : qrMaestra.findField(nombre)) {
        // Master fields are written as plain text, with no format applied.
        QString texto = f->asString();
        if (onGetText)
            onGetText(qrMaestra, marca.nombre, texto);
        return pt.replace(inicio, largo, texto);
    }
    QString texto;
    if (mayus == QLatin1String("#FECHA_TEXTO#")) {
        // #FECHA_TEXTO# takes the master row's FECHA and stays empty without a master or that
        // column; the other two dates are today's.
        db::Field *fecha = qrMaestra.isOpen() ? qrMaestra.findField(QStringLiteral("FECHA")) : nullptr;
        texto = fecha ? FechaTexto(fecha->asDate()) : QString();
    } else if (mayus == QLatin1String("#FECHA_CORTA#")) {
        texto = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    } else if (mayus == QLatin1String("#FECHA_LARGA#")) {
        texto = FechaTexto(QDate::currentDate());
    } else if (TextoAsamblea(mayus, DatosAsamblea(), &texto)) {
    } else if (mayus == QLatin1String("#TEXTODELACTA#") || mayus == QLatin1String("#TEXTODELACONVOCATORIA#")) {
        // The assembly's RTF replaces the marker as formatted text at the marker's place.
        const QByteArray rtf = mayus == QLatin1String("#TEXTODELACTA#") ? DatosAsamblea().CampoActa : DatosAsamblea().CampoConvocatoria;
        const word::Position at = pt.replace(inicio, largo, QString());
        return salida.insertRichText(pt, at.offset, word::readRtf(rtf));
    } else if (mayus.startsWith(QLatin1String("#IMAGEN")) && mayus.size() == 9 && mayus[7] >= QLatin1Char('1') && mayus[7] <= QLatin1Char('4')) {
        return especial(salida, pt, inicio, largo, mayus);
    } else {
        texto = QStringLiteral("???");
    }
    return pt.replace(inicio, largo, texto);
}

word::Position TInformePersonalizado::especial(word::Document &salida, word::ParagraphText &pt, int inicio, int largo, const QString &m)
{
    // Reads a column of the current data row by name.
    auto campo = [&](const char *n) -> db::Field & { return qrDatos.fieldByName(QString::fromLatin1(n)); };
    auto pon = [&](const QString &t) { return pt.replace(inicio, largo, t); };
    if (m == QLatin1String("#LISTADO_INMUEBLES#"))
        return pon(LineasListadoInmuebles(leeInmuebles(conexiones_.datos, campo("CODCLIENTE").value())));
    // The owner's markers use PROPIETARIO_CODIGO, while the plain list uses CODCLIENTE.
    if (m == QLatin1String("#PROPIETARIO_CUOTARECIBO#"))
        return pon(LineasCuotaRecibo(leeInmuebles(conexiones_.datos, campo("PROPIETARIO_CODIGO").value()), true));
    if (m == QLatin1String("#PROPIETARIO_PROPIEDADES#"))
        return pon(LineasPropiedades(leeInmuebles(conexiones_.datos, campo("PROPIETARIO_CODIGO").value())));
    if (m == QLatin1String("#PROPIETARIO_PROPIED_COEF#"))
        return pon(LineasPropiedadesCoeficiente(leeInmuebles(conexiones_.datos, campo("PROPIETARIO_CODIGO").value())));
    if (m == QLatin1String("#OBSERVACIONES#")) {
        db::Query q(conexiones_.datos);
        q.setSql(QString::fromLatin1(kObservaciones));
        q.paramByName(QStringLiteral("codigo")).setValue(campo("CODCLIENTE").value());
        q.open();
        const QByteArray rtf = q.isEmpty() ? QByteArray() : q.fieldByName(QStringLiteral("OBSERVACIONES")).value().toByteArray();
        const word::Position at = pt.replace(inicio, largo, QString());
        return salida.insertRichText(pt, at.offset, word::readRtf(rtf));
    }
    // #PRESIDENTE# and #PRESIDENTE_NOMBRE# give the name of the community's president and
    // #PRESIDENTE_NIF# the NIF; if none is found the text is empty.
    if (m.startsWith(QLatin1String("#PRESIDENTE"))) {
        db::Query q(conexiones_.datos);
        q.setSql(QString::fromLatin1(kPresidente));
        q.paramByName(QStringLiteral("codigo")).setValue(campo("CODCOMUNIDAD").value());
        q.open();
        const char *col = m == QLatin1String("#PRESIDENTE_NIF#") ? "NIF" : "APEYNOM";
        return pon(q.isEmpty() ? QString() : q.fieldByName(QString::fromLatin1(col)).asString().trimmed());
    }
    // Amounts in words are always masculine. Names ending _CATALAN# or _CAT# are written in
    // Catalan, as with #OPERACION_ENTRADA_LETRAS_CAT#.
    if (m.contains(QLatin1String("_LETRAS"))) {
        const bool precio = m.startsWith(QLatin1String("#INMUEBLE_PRECIO"));
        const int idioma = m.endsWith(QLatin1String("_CATALAN#")) || m.endsWith(QLatin1String("_CAT#")) ? 2 : 1;
        const db::Currency importe = campo(precio ? "INMUEBLE_PRECIO" : "OPERACION_ENTRADA").asCurrency();
        return pon(ImporteEnLetras(idioma, 1, importe.toDouble()));
    }
    if (m == QLatin1String("#COMUNIDAD_CUENTA#")) {
        const QString cuenta = campo("COMUNIDAD_CUENTA").asString();
        db::Query q(conexiones_.datos);
        q.setSql(QString::fromLatin1(kBanco));
        q.paramByName(QStringLiteral("codbanco")).setValue(CodigoBancoCuenta(cuenta));
        q.open();
        // Bank name, a space and the account; an unknown bank leaves only the space before the
        // account.
        return pon((q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESBANCO")).asString().trimmed()) + QLatin1Char(' ') + cuenta);
    }
    // #IMAGEN1# to #IMAGEN4#: that picture of the row's file, when it has so many.
    const int n = m.mid(7, 1).toInt();
    const QVariant expediente = campo("EXPEDIENTE").value();
    // Pictures come from the image connection when there is one, otherwise from the reports
    // database. A transaction is started and committed here only when that database has no default
    // one.
    db::Database *base = conexiones_.imagenes ? conexiones_.imagenes : conexiones_.informes;
    std::unique_ptr<db::Transaction> propia;
    if (!base->defaultTransaction()) {
        propia = std::make_unique<db::Transaction>(std::vector<db::Database *>{base});
        propia->start();
    }
    QByteArray imagen;
    {
        db::Query q(base, propia.get());
        q.setSql(QString::fromLatin1(kImagenes));
        q.paramByName(QStringLiteral("codinmueble")).setValue(expediente);
        q.open();
        // A file with fewer pictures than n gets none.
        if (q.recordCount() >= n) {
            q.setRecNo(n - 1);
            imagen = q.fieldByName(QStringLiteral("PICTURE")).value().toByteArray();
        }
    }
    if (propia)
        propia->commit();
    const word::Position at = pt.replace(inicio, largo, QString());
    // The marker is removed in every case; with no picture, nothing takes its place.
    if (imagen.isEmpty())
        return at;
    try {
        return salida.insertPicture(pt, at.offset, imagen);
    } catch (const word::WordError &) {
        return at;   // not a picture we can read: left out, as a missing one
    }
}

void EjecutarInformePersonalizado(const QString &NombreCorto, const QString &Where, bool Visible)
{
    // where and Sql_Maestra are set before the template loads, and the run follows at once.
    TInformePersonalizado informe;
    informe.wVisible = Visible;
    informe.where = Where;
    informe.Sql_Maestra.clear();
    informe.opciones = 0;
    informe.setNombreCorto(NombreCorto);
    informe.ejecutarInforme();
}

void EjecutarInformePersonalizadoMaestro(const QString &NombreCorto, const QString &SqlMaestra, const QString &Where, bool Visible)
{
    TInformePersonalizado informe;
    informe.wVisible = Visible;
    informe.where = Where;
    informe.Sql_Maestra = SqlMaestra;
    informe.opciones = 0;
    informe.setNombreCorto(NombreCorto);
    informe.ejecutarInforme();
}
