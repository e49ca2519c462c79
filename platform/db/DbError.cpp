/*
 * Turns a Firebird status vector into a DbError. The client library's interpreted message lines
 * are collected, and the vector's error codes are scanned to choose a Spanish explanation and an
 * ErrorKind. The explanation is put before the library's lines in the exception text. check throws
 * that error only when the vector's first entry signals one. A ConnectionLost result calls
 * connectionLostSeen before the error reaches the caller.
 */
#include "platform/db/DbError.h"

#include <vector>

#include "platform/db/FirebirdApi.h"

namespace db {

// The text is kept as a QString and also handed to runtime_error as UTF-8, so what() and text()
// carry the same message.
DbError::DbError(const QString &text, long gdsCode, long sqlCode, ErrorKind kind)
    : std::runtime_error(text.toStdString()), text_(text), gdsCode_(gdsCode), sqlCode_(sqlCode), kind_(kind)
{
}

bool DbError::isLockConflict() const
{
    // Only the first code of the status vector is compared, the one errorFromStatus stores;
    // textoServidor looks for the same three codes anywhere in the vector.
    return gdsCode_ == isc_lock_conflict || gdsCode_ == isc_deadlock || gdsCode_ == isc_update_conflict;
}

bool DbError::isUserException(const char *name) const
{
    // A null name accepts any user exception. With a name, the test is a case-sensitive substring
    // search of the whole joined text.
    return gdsCode_ == isc_except && (!name || text_.contains(QLatin1String(name)));
}

namespace detail {

namespace {

// Every error code of the status vector, in order.
std::vector<long> codigos(const ISC_STATUS *s)
{
    std::vector<long> r;
    // The vector is a run of tagged entries ended by isc_arg_end; only isc_arg_gds entries add a
    // code, so codes given as message arguments are never collected.
    while (*s != isc_arg_end) {
        const ISC_STATUS tipo = *s++;
        switch (tipo) {
        case isc_arg_gds:
            r.push_back(static_cast<long>(*s++));
            break;
        case isc_arg_cstring:
            // A counted string carries a length and a pointer, so two words are skipped after its
            // tag.
            s += 2;
            break;
        default:
            // Every other argument kind is one word after its tag.
            ++s;
            break;
        }
    }
    return r;
}

// True as soon as any code of the vector equals any wanted code; the lists are short, so a nested
// scan is enough.
bool tiene(const std::vector<long> &c, std::initializer_list<long> buscados)
{
    for (long x : c)
        for (long b : buscados)
            if (x == b)
                return true;
    return false;
}

}  // namespace

// Declared extern in FirebirdApi.h, so other parts of the layer can give the same lost-connection
// text.
const char *const kConexionPerdida =
    "Se ha perdido la conexión con el servidor de datos. Lo que estaba escribiendo sigue en pantalla: "
    "cuando el servidor vuelva a estar en marcha, repita la orden y el programa se conectará de nuevo.";
const char *const kSinServidor =
    "No se puede conectar con el servidor de datos: compruebe que el ordenador servidor está encendido, que el "
    "servicio Firebird está en marcha y que el servidor y el puerto del fichero de ubicación son correctos.";

// The order of the tests decides the text. The could-not-connect codes come before the
// lost-connection ones, so a vector holding isc_net_connect_err and isc_net_read_err gets
// kSinServidor. Only these two groups set ConnectionLost. When no group matches, the result is
// empty and the kind stays Other.
QString textoServidor(const std::vector<long> &c, ErrorKind *tipo)
{
    *tipo = ErrorKind::Other;
    if (tiene(c, {isc_net_connect_err, isc_net_connect_listen_err, isc_net_lookup_err, isc_unavailable})) {
        *tipo = ErrorKind::ConnectionLost;
        return QString::fromUtf8(kSinServidor);
    }
    if (tiene(c, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection,
                  isc_att_shutdown, isc_shutdown, isc_bad_db_handle})) {
        *tipo = ErrorKind::ConnectionLost;
        return QString::fromUtf8(kConexionPerdida);
    }
    if (tiene(c, {isc_login}))
        return QStringLiteral("El servidor de datos ha rechazado el usuario o la contraseña de este puesto: compruebe "
                              "ISC_USER e ISC_PASSWORD (capítulo «El servidor Firebird y varios puestos» del manual).");
    if (tiene(c, {isc_io_error, isc_io_open_err}))
        return QStringLiteral("El servidor de datos no puede abrir el fichero de la base de datos: compruebe que existe "
                              "en el servidor y que el usuario con el que funciona el servidor (firebird) puede leerlo "
                              "y escribirlo.");
    if (tiene(c, {isc_no_priv}))
        return QStringLiteral("El usuario de la base de datos no tiene permiso para esta operación: el administrador "
                              "debe concederle el papel PUESTO_ASOCIACIONES.");
    if (tiene(c, {isc_lock_conflict, isc_deadlock, isc_update_conflict}))
        return QStringLiteral("Otro puesto está modificando este registro en este momento: espere a que termine y "
                              "repita la orden.");
    return QString();
}

DbError errorFromStatus(const ISC_STATUS *status)
{
    QStringList lineas;
    char buf[1024];
    const ISC_STATUS *p = status;
    // fb_interpret formats one message per call into buf, advances p past the entries it used and
    // returns 0 when none are left.
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lineas << QString::fromUtf8(buf);
    // A vector whose first word is 1 (isc_arg_gds) holds the first error code in its second word;
    // any other shape stores 0.
    const long gds = status[0] == 1 ? static_cast<long>(status[1]) : 0;
    const long sqlcode = static_cast<long>(isc_sqlcode(status));
    ErrorKind tipo = ErrorKind::Other;
    // The scan starts again at the head of the vector, because p has already been moved to its end
    // by fb_interpret.
    const QString aviso = textoServidor(codigos(status + 0), &tipo);
    // The Spanish text first; the client library's own lines after it, each on its own line.
    if (!aviso.isEmpty())
        lineas.prepend(aviso);
    DbError e(lineas.join(QLatin1Char('\n')), gds, sqlcode, tipo);
    // Runs before the error is returned, so the attachments have already given up their handles
    // when the caller catches it.
    if (tipo == ErrorKind::ConnectionLost)
        connectionLostSeen();
    return e;
}

void check(const ISC_STATUS *status)
{
    // A successful call leaves 1, 0 at the head of the vector, so only a non-zero second word is
    // an error.
    if (status[0] == 1 && status[1] != 0)
        throw errorFromStatus(status);
}

}  // namespace detail
}  // namespace db
