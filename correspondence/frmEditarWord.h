#pragma once
// The template editor: a working copy of one template's document (a temporary .docx),
// shown read-only with its paragraphs and tables. The commands type placeholders at the
// view's cursor and write the working copy at once; free editing happens in the desktop's
// word processor, the editor waiting until it is saved and closed. "Guardar" stores the
// working copy in LIST_INFORME.DOCUMENTO; closing otherwise stores nothing.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QAction;
class QTextEdit;
namespace word {
class Document;
}

class TFormEditarWord : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditarWord(QWidget *owner = nullptr);
    ~TFormEditarWord() override;   // deletes the working copies

    db::Query qryPlantilla;       // the LIST_INFORME row of the short name
    db::UpdateSql updPlantilla;
    QString nombreDocumentoTemporal;   // the working copy
    QString nombreCorto;
    int codFuente = 0;

    QTextEdit *vista;
    QAction *bInsertarCampo;      // "Insertar campos de datos"
    QAction *bEditarFuera;        // "Editar en el procesador de textos"
    QAction *bGuardar, *bCerrar;
    QAction *mRepetir, *mFinRepetir, *mRegistroActual, *mTotalRegistros, *mFechaCorta, *mFechaLarga;
    QAction *mApaisada, *mVertical, *mCerrar;

    // The working copy made from the row's DOCUMENTO (an empty document when null), shown.
    void Abrir();
    // Types text at the view's cursor, writes the working copy, redraws with the cursor
    // after the text.
    void Inserta(const QString &texto);
    void Orientacion(bool apaisada);
    void EditarFuera();
    void Guardar();
    const word::Document &documento() const { return *doc_; }

private:
    void Pinta(pugi::xml_node cursor = {}, int posicion = 0);
    void Escribe();
    void LeeCopia();
    QString Temporal(const QString &extension);

    std::unique_ptr<word::Document> doc_;
    QHash<int, pugi::xml_node> parrafos_;   // the view's block number -> its paragraph
    QStringList temporales_;
};

// Opens the editor on the template of that short name ("No existe el informe " when none).
void EditarPlantillaWord(const QString &NombreCorto);
// The template engine loads the template (an old .doc is converted and written back), then
// the editor opens on it.
void EditarPlantillaInforme(const QString &NombreCorto);
