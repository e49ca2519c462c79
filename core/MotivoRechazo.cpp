/*
 * Turns database errors into the text shown to the clerk. A lock conflict becomes
 * kRegistroOcupado. The text a procedure or trigger raised keeps only its message lines, without
 * the server's number, name and location lines. Anything else falls back to the caller's notice.
 */
#include "core/MotivoRechazo.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/db/DbError.h"

const char *const kRegistroOcupado = "El registro está siendo modificado en otro puesto; inténtelo de nuevo";

QString TextoExcepcionUsuario(const db::DbError &e)
{
    if (!e.isUserException())
        return {};
    // The server's lines: "exception 14", the exception's name, its text, then where it
    // was raised ("At trigger 'X' line: ...", "At procedure 'Y' ...").
    static const QRegularExpression numero(QStringLiteral("^exception \\d+$"));
    static const QRegularExpression nombre(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    QStringList texto;
    bool cabecera = true;
    for (const QString &linea : e.text().split(QLatin1Char('\n'))) {
        const QString l = linea.trimmed();
        if (l.startsWith(QLatin1String("At ")))
            break;
        // Only leading lines that match are dropped; once a line is kept, later lines of that
        // shape stay. Example: "exception 14", "E_EN_USO", "Cliente con recibos", "At trigger ..."
        // gives "Cliente con recibos".
        if (cabecera && (numero.match(l).hasMatch() || nombre.match(l).hasMatch()))
            continue;
        cabecera = false;
        texto << l;
    }
    return texto.join(QLatin1Char('\n'));
}

QString TextoRechazoBorrado(const std::exception &e, const QString &aviso)
{
    // An exception that is not a database error gets aviso.
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    if (!d)
        return aviso;
    if (d->isLockConflict())
        return QString::fromUtf8(kRegistroOcupado);
    const QString propio = TextoExcepcionUsuario(*d);
    return propio.isEmpty() ? aviso : propio;
}
