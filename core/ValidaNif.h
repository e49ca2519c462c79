#pragma once
// The Spanish identity-number check: NIF of persons (DNI), NIE of foreign residents and
// CIF of legal entities.
#include <QString>

struct TRegistro {
    bool lVuelta = false;  // the number is valid
    QString cDcNew;        // the check character it should carry; empty when none is computed
    QString Relleno1;      // the number without its check character, right-filled with "0" to 8
    QString Relleno2;      // Relleno1 followed by cDcNew
    QString cTipoCalc;     // "PF" person, "PJ" legal entity, "XX" passport, "MM" minor, or empty
    QString cTipoNif;      // the description of the kind
};

// Reads the first 9 characters of the trimmed text; letters must be upper case.
TRegistro ValidaNif(const QString &texto);
