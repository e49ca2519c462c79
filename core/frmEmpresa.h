#pragma once
// The firm's settings. AjustaLogo brings a picture to the logo size the reports print.
#include <QString>

// Scales the picture (JPEG, PNG or BMP) to 220 pixels wide, keeping its proportions (the
// height rounded down), keeps it as RutaDatos/logo.bmp and returns RutaDatos/logo.jpg, the
// same picture as JPEG. Throws std::runtime_error when the picture cannot be read or the
// files cannot be written.
QString AjustaLogo(const QString &fichero);
