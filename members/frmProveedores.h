#pragma once
// The firm's suppliers: each with its data, the services it supplies and the associations
// it works for.

// Opens the suppliers window on every supplier.
void MostrarProveedores();
// Opens the suppliers window on that supplier (on the first when it does not exist).
void MostrarProveedor(int codigo);
