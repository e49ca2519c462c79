#pragma once
// Calls the accounting windows make into windows other parts of the program build (the
// chart-of-accounts pickers, the payment dialog of an expense, the suppliers window).
// app/ binds them at start-up, as it binds the ribbon's commands; while one is unbound,
// the controls that need it are disabled.
#include <QString>
#include <functional>

struct EnlacesContables {
    // The account chosen from the chart of accounts (empty: none chosen); the first never
    // lists the members' accounts 430…, the second lists every account.
    std::function<QString(const QString &inicial)> SeleccionaCuentaContable;
    std::function<QString(const QString &inicial)> SeleccionaCuentaContableSinFiltro;
    // The payment dialog of an expense or income: true when the payment was recorded.
    std::function<bool(int codComunidad, int codCuentaPropuesta, int codGasto)> PideCobroGasto;
    // The suppliers window, modal.
    std::function<void()> MostrarProveedores;
};

EnlacesContables &Enlaces();
