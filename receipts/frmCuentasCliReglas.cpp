/*
 * Checks, pads and splits the bank account groups typed in the accounts window, and copies them
 * into a query being edited; padding happens only once every group has passed the blank check.
 */
#include "receipts/frmCuentasCliReglas.h"

#include "platform/db/Query.h"
#include "core/Iban.h"

FalloCuenta CompruebaCuentaCli(CuentaTecleada &c)
{
    // One entry per group, in the order the window checks them; the first blank one wins, so its
    // message and field name are what the caller shows and focuses.
    struct Paso {
        QString *texto;
        const char *mensaje;
        const char *campo;
    } const pasos[] = {
        {&c.iban, "Debe rellenar el código iban", "IBAN"},
        {&c.banco, "Debe rellenar el banco", "BANCO"},
        {&c.sucursal, "Debe rellenar la sucursal bancria", "SUCURSAL"},
        {&c.cuenta1, "El dígito de control no es correcto", "CUENTA1"},
        {&c.cuenta2, "Debe rellenar el número de cuenta", "CUENTA2"},
        {&c.cuenta3, "Debe rellenar el número de cuenta", "CUENTA3"},
        {&c.sufijo, "Debe rellenar el sufijo, por defecto es 001", "SUFIJO"},
    };
    for (const Paso &p : pasos) {
        if (p.texto->trimmed().isEmpty())
            return {QString::fromUtf8(p.mensaje), QLatin1String(p.campo)};
    }
    AjustaGruposCuenta(c);
    return {};
}

void AjustaGruposCuenta(CuentaTecleada &c)
{
    // Spain is recognised only by the trimmed IBAN group starting with "ES"; the suffix group is
    // never adjusted here.
    const bool espanol = c.iban.trimmed().startsWith(QLatin1String("ES"));
    for (QString *t : {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3})
        *t = espanol ? RellenaIzquierdaIban(*t, 4, QLatin1Char('0')) : t->trimmed();
}

void DerivaDcCuenta(const CuentaTecleada &c, QString &dc, QString &cuenta)
{
    // Example: groups 1234, 5678 and 9012 join to 123456789012, giving DC 12 and account
    // 3456789012; shorter groups give a shorter or empty account.
    const QString g = c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
    dc = g.mid(0, 2);
    cuenta = g.mid(2, 10);
}

void PartesCuenta(const QString &dc, const QString &cuenta, QString &cuenta1, QString &cuenta2, QString &cuenta3)
{
    // The reverse of DerivaDcCuenta: DC 12 and account 3456789012 give the groups 1234, 5678 and
    // 9012.
    const QString g = dc + cuenta;
    cuenta1 = g.mid(0, 4);
    cuenta2 = g.mid(4, 4);
    cuenta3 = g.mid(8, 4);
}

void PonGruposCuenta(db::Query &q, const CuentaTecleada &c)
{
    const std::pair<const char *, const QString *> grupos[] = {
        {"IBAN", &c.iban},       {"BANCO", &c.banco},     {"SUCURSAL", &c.sucursal},
        {"CUENTA1", &c.cuenta1}, {"CUENTA2", &c.cuenta2}, {"CUENTA3", &c.cuenta3},
    };
    for (const auto &[campo, valor] : grupos)
        q.fieldByName(QLatin1String(campo)).setValue(*valor);
}
