#pragma once
// The template editor: a working copy of one template's document (a temporary .docx),
// shown with its paragraphs and tables. Text typed in the view and the commands' placeholders
// go in at the view's cursor; free editing happens in the desktop's word processor, the
// editor waiting ("Aceptar" / "Cancelar") until the document is saved and closed there.
// "Guardar" stores what the view shows in LIST_INFORME.DOCUMENTO; closing otherwise stores
// nothing.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QAction;
class QKeyEvent;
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
    // Types text at the view's cursor (over the selection, when it lies in one paragraph) and
    // redraws with the cursor after the text; a line end starts a new paragraph.
    void Inserta(const QString &texto);
    // Backspace (atras) or Delete: the selection, or one character; at a paragraph's edge
    // the two paragraphs join.
    void Borra(bool atras);
    void Orientacion(bool apaisada);
    // The working copy opened in the desktop's word processor; on "Aceptar" the view reads
    // what was saved there, on "Cancelar" (or when it cannot be opened) nothing changes.
    void EditarFuera();
    void Guardar();
    const word::Document &documento() const { return *doc_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool Tecla(QKeyEvent *e);
    bool EsperaProcesador();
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
