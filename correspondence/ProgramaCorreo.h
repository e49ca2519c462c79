#pragma once
// Which program sends the mails: this program's own sender or the desktop's mail program.
// The choice dialog offers the last answer again; it is kept in "mail_horizontal.ini".
#include <QString>

inline const char *const kFicheroEleccionCorreo = "mail_horizontal.ini";

struct EleccionCorreo {
    bool rbZorbelink = true;  // checked in a fresh installation
    bool rbOutlook = false;   // the desktop's mail program
};

// The checked states kept in the ini file (section "TfrmSeleccionaMail", keys
// "rbZorbelink_Checked" and "rbOutlook_Checked", values "True"/"False"); a missing file or
// key keeps the fresh installation's state.
EleccionCorreo LeeEleccionCorreo(const QString &ini);
void GuardaEleccionCorreo(const QString &ini, const EleccionCorreo &e);
// The data folder's ini file.
QString FicheroEleccionCorreo();

// Shows the choice dialog modally. Outlook: the desktop's mail program was chosen;
// Acepta: "&Aceptar" was pressed.
void SeleccionaProgramaCorreo(bool &Outlook, bool &Acepta);
