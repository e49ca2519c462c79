#pragma once
// The Word template engine: a template of LIST_INFORME, found by its short name, merged with the
// rows of its data source into one .docx document (one copy of the template per row, each on a
// new page), which then opens in the desktop's word processor.
#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "correspondence/FicherosInforme.h"

#include <QString>
#include <pugixml.hpp>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace word {
class Document;
struct Position;
class ParagraphText;
}
class QRegularExpressionMatch;

// The connections the engine reads: the association data (its default transaction is the
// shared one), the templates database, and the pictures connection (the templates file when
// none is given). The data module sets them when it opens the databases.
struct ConexionesInforme {
    db::Database *datos = nullptr;
    db::Database *informes = nullptr;
    db::Database *imagenes = nullptr;
};
ConexionesInforme &conexionesInforme();

// A failure of a merge, with the Spanish text to show.
class ErrorInforme : public std::runtime_error {
public:
    explicit ErrorInforme(const QString &texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

enum TOpcEjecInf { oiNuevoDocumento = 1 };
using TOpcEjecInfs = int;

struct TCampoTotal {
    QString Campo;
    db::Currency ValorAcumulado;
    int Decimales = 0;
};

using TEventoInformeGetText = std::function<void(db::Query &dataset, const QString &campo, QString &resultado)>;

class TInformePersonalizado {
public:
    explicit TInformePersonalizado(const ConexionesInforme &conexiones = conexionesInforme());
    ~TInformePersonalizado();
    TInformePersonalizado(const TInformePersonalizado &) = delete;
    TInformePersonalizado &operator=(const TInformePersonalizado &) = delete;

    // Setting the short name loads the template (raises ErrorInforme when there is none).
    const QString &NombreCorto() const { return FNombreCorto; }
    void setNombreCorto(const QString &nombre);
    void setNombreCortopersonalizado(const QString &nombre) { setNombreCorto(nombre); }

    TOpcEjecInfs opciones = 0;
    QString where;
    QString Sql_Maestra;
    TEventoInformeGetText onGetText;

    std::vector<TCampoTotal> ListaCamposTotal;
    bool wVisible = false;
    int NumeroRegistroInforme = 0;
    int TotalRegistrosInforme = 0;
    db::Query qrCampos;
    db::Query qrMaestra;
    db::Query qrDatos;
    QString nombreDocumento;   // the working copy that is filled and opened
    QString nombrePlantilla;   // the pristine copy every further row starts from
    QString nombreFuente;
    QString query;

    // The run: merges, saves nombreDocumento, opens it; returns its path (empty when there
    // were no rows). Errors propagate; nothing is opened then.
    QString ejecutarInforme();

private:
    void cargarPlantilla();
    bool rellenarRegistro(word::Document &salida, bool primero);
    bool AlgunaFilaConDetalle();   // walks the master rows until one has detail rows
    void rellenarCampos(word::Document &salida, const std::vector<pugi::xml_node> &parrafos, bool totalesAlFinal);
    // A placeholder m that now starts at `inicio` of pt (where it was found, or where the same
    // placeholder stands in a copy of the paragraph it was found in).
    // What a field placeholder's text says, read once when one placeholder fills many rows.
    struct MarcaLeida {
        QString mayus;         // the placeholder in upper case
        QString nombre;        // the field's name as typed
        QString nombreMayus;
        QString formato;
    };
    static MarcaLeida leeMarca(const QString &marcador);
    word::Position rellenarMarca(word::Document &salida, word::ParagraphText &pt, const QRegularExpressionMatch &m, int inicio,
                                 bool totalesAlFinal, const MarcaLeida *leida = nullptr);
    word::Position rellenarCampo(word::Document &salida, word::ParagraphText &pt, const QRegularExpressionMatch &m, int inicio,
                                 const MarcaLeida *leida = nullptr);
    word::Position especial(word::Document &salida, word::ParagraphText &pt, int inicio, int largo, const QString &marcador);
    QString textoTotal(const QString &campo) const;

    ConexionesInforme conexiones_;
    // The data source and master statements read through it: a template's SQL can never
    // write the association data.
    std::unique_ptr<db::Transaction> lectura_;
    QString FNombreCorto;
    std::unique_ptr<word::Document> plantilla_;
};

// The entry points: an engine for one run, freed also on failure; errors reach the caller.
void EjecutarInformePersonalizado(const QString &NombreCorto, const QString &Where, bool Visible);
void EjecutarInformePersonalizadoMaestro(const QString &NombreCorto, const QString &SqlMaestra, const QString &Where, bool Visible);
