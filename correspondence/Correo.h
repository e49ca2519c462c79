#pragma once
// What the rest of the program calls to write mail.
#include "correspondence/ProgramaCorreo.h"  // SeleccionaProgramaCorreo

#include <QString>

// The mail window, empty (the ribbon's "Enviar mail").
void NuevoMail();
// The mail window with the address in "Para"; nothing when the trimmed address is empty.
void NuevoMailA(const QString &Destinatario);
// The mail window with the file in the attachment list (a report exported for mailing).
void NuevoMailAdjunto(const QString &Fichero);

// The accounts window, modally on every account.
void MostrarCuentasMail();

// The mail button of a member, contact or supplier with an address: asks which program
// sends; the desktop's mail program gets a "mailto:" link, this program's mail window
// opens with the address. Nothing when the user cancels the choice.
void EscribeCorreoA(const QString &direccion);

// Adds "Correo electrónico" to the exports of the report preview: the report as a PDF in
// a temporary folder, attached in a new mail window, deleted when the window closes.
// Called once at start-up.
void RegistraExportacionMail();
