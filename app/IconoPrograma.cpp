#include "app/IconoPrograma.h"

#include <QApplication>

// Outside any namespace, as Qt's resource initialiser must be named; a static library's
// resources are linked only when something calls it.
static void CargaRecursosPrograma() { Q_INIT_RESOURCE(iconos); }

QIcon IconoPrograma()
{
    CargaRecursosPrograma();
    return QIcon(QStringLiteral(":/programa/icono.svg"));
}

void PonIconoPrograma() { QApplication::setWindowIcon(IconoPrograma()); }
