/*
 * Computes the start-up settings into program-wide globals and provides the path rules that
 * windows apply to them. CalculaAjustes fixes the drive root and data folder, finds the location
 * file whatever its case, reads the database location from it or writes a default one, and derives
 * the share root from that location. DerivaRutaCompartida and AlternaUbicacion split a location
 * with separaHost, which treats the text before the first colon as the host unless the location is
 * a plain local path or starts with two backslashes.
 */
#include "core/Ajustes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

// CalculaAjustes resets IdiomaCatalan, ModoBusqueda, UltimaComunidad and EsWindows8 to these same
// initial values and fills the four path settings; it leaves UsuarioActual and UsuarioCambiado
// untouched.
QString UnidadPrograma;
QString RutaDatos;
QString UbicacionBD;
QString RutaCompartida;
QString UsuarioActual;
db::CallbackList<> UsuarioCambiado;
QString UltimaComunidad;
unsigned char ModoBusqueda = 0;
bool EsWindows8 = false;
QString IdiomaCatalan = QStringLiteral("N");

namespace {

bool esRutaWindowsLocal(const QString &u)
{
    // Any first character followed by ":\" counts, so "C:\ASOCIA" is local, while "C:/ASOCIA" and
    // "LOCALHOST:C:\ASOCIA" are not.
    return u.size() >= 3 && u.mid(1, 2) == QLatin1String(":\\");
}

QString sinFinal(QString r)
{
    // A lone separator is kept: "/" stays "/", "C:\" becomes "C:" and "/srv/asocia//" becomes
    // "/srv/asocia".
    while (r.size() > 1 && (r.endsWith(QLatin1Char('/')) || r.endsWith(QLatin1Char('\\'))))
        r.chop(1);
    return r;
}

}  // namespace

QString DameUnidadPrograma()
{
    QString raiz = qEnvironmentVariable("ZORBELINK_UNIDAD");
    if (raiz.isEmpty())
        raiz = QDir::homePath();
    // The result always ends with "/": "/home/u/" and "/home/u" both give "/home/u/", and a
    // trailing backslash is replaced by "/" rather than kept.
    raiz = sinFinal(raiz);
    if (!raiz.endsWith(QLatin1Char('/')))
        raiz += QLatin1Char('/');
    return raiz;
}

QString BuscaFicheroSinMayusculas(const QString &carpeta, const QString &nombre)
{
    QDir d(carpeta);
    // Hidden and system files are listed, folders are not, and a missing folder lists nothing, so
    // the result is empty; when several names match, the first in the listing wins.
    const QStringList todos = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &f : todos)
        if (f.compare(nombre, Qt::CaseInsensitive) == 0)
            return d.filePath(f);
    return {};
}

QString LeeUbicacion(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("No se puede leer el fichero " + fichero + ": " + f.errorString()).toStdString());
    // readLine keeps the line break, so the loop strips any trailing "\n" and "\r"; an empty file
    // gives an empty location.
    QString primera = QString::fromUtf8(f.readLine());
    while (primera.endsWith(QLatin1Char('\n')) || primera.endsWith(QLatin1Char('\r')))
        primera.chop(1);
    return primera;
}

void EscribeUbicacion(const QString &fichero, const QString &ubicacion)
{
    // Written beside and renamed when complete: a failed write (a full disk) keeps the old
    // location, and the flush is checked because the commit alone would not see it fail.
    QSaveFile f(fichero);
    const QByteArray texto = ubicacion.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.flush() || !f.commit())
        throw std::runtime_error(("No se puede escribir el fichero " + fichero + ": " + f.errorString()).toStdString());
}

bool EsRutaLocal(const QString &ubicacion)
{
    return esRutaWindowsLocal(ubicacion) || ubicacion.startsWith(QLatin1Char('/'));
}

namespace {

// "servidor/3051:/srv/asocia": the host as written ("servidor/3051") and the path after
// its colon; an empty host for a local path or a network path.
struct HostYRuta {
    QString host;
    QString ruta;
};

HostYRuta separaHost(const QString &ubicacion)
{
    // A path starting with two backslashes, such as "\\SERVIDOR\D:\ASOCIA", has no host separator,
    // so it is kept whole with an empty host, like a local path.
    if (EsRutaLocal(ubicacion) || ubicacion.startsWith(QLatin1String("\\\\")))
        return {QString(), ubicacion};
    const qsizetype dosPuntos = ubicacion.indexOf(QLatin1Char(':'));
    // A location with no colon, or with one at the very start, likewise gets an empty host and is
    // returned whole as the path.
    if (dosPuntos <= 0)
        return {QString(), ubicacion};
    return {ubicacion.left(dosPuntos), ubicacion.mid(dosPuntos + 1)};
}

// This computer's own server, whatever the case or the port: "localhost", "LOCALHOST/3051",
// "127.0.0.1".
bool esEsteOrdenador(const QString &host)
{
    // Only the part before the first "/" is compared, so "LOCALHOST/3051" matches; an empty host
    // matches neither test.
    const QString nombre = host.section(QLatin1Char('/'), 0, 0);
    return nombre.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           nombre.startsWith(QLatin1String("127."));
}

}  // namespace

QString DerivaRutaCompartida(const QString &ubicacion)
{
    QString r = ubicacion;
    const HostYRuta partes = separaHost(ubicacion);
    // These cases keep only the path: "LOCALHOST/3051:C:\ASOCIA" gives "C:\ASOCIA", "/srv/asocia"
    // stays as it is, and "\\LOCALHOST\C:\ASOCIA" loses its prefix and becomes "C:\ASOCIA".
    if (EsRutaLocal(ubicacion) || esEsteOrdenador(partes.host) ||
        ubicacion.startsWith(QLatin1String("\\\\LOCALHOST\\"), Qt::CaseInsensitive)) {
        r = partes.ruta;
        r.remove(QStringLiteral("\\\\LOCALHOST\\"), Qt::CaseInsensitive);
        return r;
    }
    if (!partes.host.isEmpty() && partes.host.contains(QLatin1Char('/'))) {
        // A port ("servidor/3051") says how to reach the server, not where its files are.
        r = partes.host.section(QLatin1Char('/'), 0, 0) + QLatin1Char(':') + partes.ruta;
        // The rebuilt host contains no "/", so the recursion goes only one level deep:
        // "servidor/3051:/srv/asocia" is derived as "servidor:/srv/asocia".
        return DerivaRutaCompartida(r);
    }
    if (ubicacion.startsWith(QLatin1String("\\\\"))) {
        // Each pass replaces "\X:\" with "\" and then uppercases the whole text. For
        // "\\servidor\d:\asocia", the C pass uppercases it and the D pass matches, giving
        // "\\SERVIDOR\ASOCIA".
        for (char c = 'C'; c <= 'Z'; ++c) {
            r.replace(QStringLiteral("\\%1:\\").arg(QLatin1Char(c)), QStringLiteral("\\"));
            r = r.toUpper();
        }
        return r;
    }
    // A server name and a path on it.
    r = QStringLiteral("\\\\") + ubicacion;
    const int dosPuntos = r.indexOf(QLatin1Char(':'));
    // The colon found is the first one after the server name, and only a "/" right after it takes
    // this branch.
    if (dosPuntos > 0 && r.mid(dosPuntos + 1, 1) == QLatin1String("/")) {
        // servidor:/srv/asocia: the same rule without a drive letter, "\\SERVIDOR\SRV\ASOCIA".
        QString camino = r.mid(dosPuntos + 1);
        camino.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return sinFinal((r.left(dosPuntos) + camino).toUpper());
    }
    // These passes use ":X:\" instead. "servidor:d:\datos\asocia" becomes
    // "\\SERVIDOR:D:\DATOS\ASOCIA" on the C pass and "\\SERVIDOR\DATOS\ASOCIA" on the D pass.
    for (char c = 'C'; c <= 'Z'; ++c) {
        r.replace(QStringLiteral(":%1:\\").arg(QLatin1Char(c)), QStringLiteral("\\"));
        r = r.toUpper();
    }
    return r;
}

QString AlternaUbicacion(const QString &ubicacion)
{
    if (EsRutaLocal(ubicacion))
        return QStringLiteral("LOCALHOST:") + ubicacion;
    const HostYRuta partes = separaHost(ubicacion);
    if (esEsteOrdenador(partes.host) && partes.host.section(QLatin1Char('/'), 0, 0).compare(
                                            QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return partes.ruta;
    return ubicacion;
}

QString RutaAccesible(const QString &ruta)
{
    if (!ruta.startsWith(QLatin1String("\\\\")))
        return ruta;
    QString red = qEnvironmentVariable("ZORBELINK_RED");
    if (red.isEmpty())
        red = QStringLiteral("/mnt");
    QString resto = ruta.mid(2);
    resto.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With the default, "\\SERVIDOR\SRV\ASOCIA" becomes "/mnt/SERVIDOR/SRV/ASOCIA"; the case of
    // the text is kept.
    return sinFinal(red) + QLatin1Char('/') + resto;
}

QString RutaEnDatos(std::initializer_list<QString> partes)
{
    QString r = RutaDatos;
    for (const QString &p : partes) {
        QString q = p;
        q.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Leading separators are stripped so that a part cannot restart from the root, and an
        // empty part still adds a separator. For example, {"informes", "\recibo.fr3"} gives
        // RutaDatos + "/informes/recibo.fr3" before native conversion.
        while (q.startsWith(QLatin1Char('/')))
            q.remove(0, 1);
        if (!r.endsWith(QLatin1Char('/')))
            r += QLatin1Char('/');
        r += q;
    }
    return QDir::toNativeSeparators(r);
}

namespace {
// The database files under a location; a Windows-style location keeps its separator.
QString ficheroBajo(const QString &ubicacion, const char *nombre)
{
    // "LOCALHOST:C:\ASOCIA\" gives "LOCALHOST:C:\ASOCIA\DATOS\DataSP78.IB", while
    // "servidor:/srv/asocia" gives "servidor:/srv/asocia/DATOS/DataSP78.IB".
    const bool windows = ubicacion.contains(QLatin1Char('\\'));
    const QString sep = windows ? QStringLiteral("\\") : QStringLiteral("/");
    return sinFinal(ubicacion) + sep + QStringLiteral("DATOS") + sep + QLatin1String(nombre);
}
}  // namespace

QString FicheroDatos(const QString &ubicacion) { return ficheroBajo(ubicacion, "DataSP78.IB"); }
QString FicheroInformes(const QString &ubicacion) { return ficheroBajo(ubicacion, "LISTADOSA.IB"); }

void CalculaAjustes(const QString &rutaEjecutable)
{
    IdiomaCatalan = QStringLiteral("N");
    ModoBusqueda = 0;
    UltimaComunidad.clear();
    EsWindows8 = false;

    UnidadPrograma = DameUnidadPrograma();
    RutaDatos = UnidadPrograma + QStringLiteral("zorbelink/zorbelink");

    const QString enRaiz = BuscaFicheroSinMayusculas(UnidadPrograma, QLatin1String(kFicheroUbicacion));
    QString enDatos = BuscaFicheroSinMayusculas(RutaDatos, QLatin1String(kFicheroUbicacion));
    // A file found only at the drive root is copied into the data folder and read from there; when
    // both exist, the root copy is ignored. This copy, and the default write below, both need the
    // data folder to exist already, or they throw.
    if (!enRaiz.isEmpty() && enDatos.isEmpty()) {
        enDatos = RutaDatos + QLatin1Char('/') + QLatin1String(kFicheroUbicacion);
        if (!QFile::copy(enRaiz, enDatos))
            throw std::runtime_error(("No se puede copiar " + enRaiz + " en " + enDatos).toStdString());
    }
    if (!enDatos.isEmpty()) {
        UbicacionBD = LeeUbicacion(enDatos);
    } else {
        // With no file anywhere, the location defaults to this computer's server and the
        // executable's folder, so "/opt/zb/bin/zb" gives "LOCALHOST:/opt/zb/bin". It is written
        // under the exact file name so the next start reads it.
        UbicacionBD = QStringLiteral("LOCALHOST:") + QFileInfo(rutaEjecutable).absolutePath();
        EscribeUbicacion(RutaDatos + QLatin1Char('/') + QLatin1String(kFicheroUbicacion), UbicacionBD);
    }
    // This must come last because the share root depends on UbicacionBD as just read or defaulted.
    RutaCompartida = DerivaRutaCompartida(UbicacionBD);
}
