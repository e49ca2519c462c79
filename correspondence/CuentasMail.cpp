/*
 * Keeps mail account passwords sealed with a key file in the shared folder and reads accounts from
 * a query. Reading passes false to the key load and sealing passes true; a value that is not
 * sealed is taken as it is, trimmed. An account is found by a case-insensitive comparison of
 * trimmed addresses.
 */
#include "correspondence/CuentasMail.h"

#include "core/Ajustes.h"
#include "platform/db/Query.h"
#include "platform/mail/PasswordCipher.h"

#include <QDir>
#include <QFileInfo>

QString FicheroClaveCorreo()
{
    return QDir(RutaAccesible(RutaCompartida)).filePath(QStringLiteral("cuentasmail.clave"));
}

std::optional<QString> AbreContrasenaMail(const QString &guardada)
{
    // Saving refuses an empty password, so an empty column is one that could not be kept.
    if (guardada.trimmed().isEmpty())
        return std::nullopt;
    // A value that is not sealed is read as a plain password, trimmed.
    if (!mail::PasswordCipher::isSealed(guardada))
        return guardada.trimmed();
    mail::PasswordCipher cifrado(FicheroClaveCorreo());
    cifrado.load(false);
    return cifrado.open(guardada);
}

QString CarpetaClaveCorreo()
{
    return QFileInfo(FicheroClaveCorreo()).absolutePath();
}

QString SellaContrasenaMail(const QString &clara, bool &guardada)
{
    mail::PasswordCipher cifrado(FicheroClaveCorreo());
    // guardada tells the caller whether the key loaded; when it did not, an empty string comes
    // back, which must not be stored.
    guardada = cifrado.load(true);
    return guardada ? cifrado.seal(clara) : QString();
}

bool LocalizaCuentaMail(db::Query &cuentas, const QString &mail)
{
    const QString buscado = mail.trimmed();
    for (int fila = 0; fila < cuentas.recordCount(); ++fila) {
        cuentas.setRecNo(fila);
        if (cuentas.fieldByName(QStringLiteral("MAIL")).asString().trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CuentaMail CuentaMailActual(db::Query &q)
{
    CuentaMail c;
    c.codigo = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    c.nombreUsuario = q.fieldByName(QStringLiteral("NOMBREUSUARIO")).asString();
    c.mail = q.fieldByName(QStringLiteral("MAIL")).asString();
    c.usuario = q.fieldByName(QStringLiteral("USUARIO")).asString();
    c.servidorSalida = q.fieldByName(QStringLiteral("SERVIDOR_SAL")).asString();
    const std::optional<QString> clave = AbreContrasenaMail(q.fieldByName(QStringLiteral("CONTRASENA")).asString());
    // False when the column is empty or cannot be opened; the password is then empty.
    c.contrasenaLegible = clave.has_value();
    c.contrasena = clave.value_or(QString());
    return c;
}
