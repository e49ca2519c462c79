/*
 * Shows the gathered mobile numbers in a dialog list and lets the user copy them to the clipboard
 * or save them as a text file. EnvioSmsEnPantalla::Envia builds that dialog over its opener and
 * runs it. Texto builds the one text that both buttons use, so the clipboard and the file always
 * hold the same lines. Saving goes through QSaveFile, so the chosen file is only replaced when the
 * whole write commits.
 */
#include "correspondence/EnvioSms.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"

TfrmNumerosSms::TfrmNumerosSms(const QStringList &numeros, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), numeros_(numeros)
{
    setObjectName(QStringLiteral("frmNumerosSms"));
    setWindowTitle(QStringLiteral("Números de móvil para el envío de SMS"));
    auto *v = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral("Móviles de los socios seleccionados: %1. Cópielos o guárdelos en un "
                                            "fichero para enviarlos con su proveedor de SMS.")
                                 .arg(numeros.size()),
                             this);
    texto->setObjectName(QStringLiteral("lbTotal"));
    texto->setWordWrap(true);
    v->addWidget(texto);
    lbNumeros = new QListWidget(this);
    lbNumeros->setObjectName(QStringLiteral("lbNumeros"));
    lbNumeros->addItems(numeros);
    v->addWidget(lbNumeros, 1);
    const auto b = ui::addButtonRow(v, this, {{"bCopiar", QStringLiteral("Copiar")},
                                             {"bGuardar", QStringLiteral("Guardar")},
                                             {"bCerrar", QStringLiteral("Cerrar")}});
    bCopiar = b[0];
    bGuardar = b[1];
    bCerrar = b[2];
    ui::onClick(bCopiar, [this] { QApplication::clipboard()->setText(Texto()); });
    ui::onClick(bGuardar, [this] { GuardarClick(); });
    ui::onClick(bCerrar, [this] { close(); });
    resize(460, 520);
}

QString TfrmNumerosSms::Texto() const
{
    // An empty list gives an empty text rather than a lone CR LF; {"600", "611"} gives
    // "600\r\n611\r\n", so the last number is also terminated.
    return numeros_.isEmpty() ? QString() : numeros_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TfrmNumerosSms::GuardarClick()
{
    QString f = ui::saveFileName(this, QStringLiteral("Guardar los números de móvil"), QString(),
                                 QStringLiteral("Ficheros de texto (*.txt)"));
    // An empty name ends here with no file and no message.
    if (f.isEmpty())
        return;
    // The extension is checked without regard to letter case, so "lista.TXT" is kept as typed
    // while "lista" becomes "lista.txt".
    if (!f.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        f += QStringLiteral(".txt");
    QSaveFile s(f);
    // A failure to open, a negative write count or a failed commit all give the same error. With
    // QSaveFile nothing reaches f unless commit succeeds, so an existing file keeps its old
    // content.
    if (!s.open(QIODevice::WriteOnly) || s.write(Texto().toUtf8()) < 0 || !s.commit()) {
        MuestraMensaje(QStringLiteral("No se ha podido guardar el fichero %1").arg(f), mtError, mbOK);
        return;
    }
    MuestraMensaje(QStringLiteral("Números guardados en %1").arg(f), mtInformation, mbOK);
}

void EnvioSmsEnPantalla::Envia(const QStringList &numeros)
{
    // The window lives on the stack and is destroyed once ui::runModal returns; opener_ may be
    // null, in which case it has no owner.
    TfrmNumerosSms w(numeros, opener_);
    ui::runModal(w);
}
