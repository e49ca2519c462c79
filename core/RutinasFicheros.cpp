/*
 * Handles files and the workstation through the os and ui platform layers. It tells bank return
 * files apart by their content, builds temporary file names, and hands generated files and a
 * messaging link to the desktop. When the desktop cannot open something, it tells the user with a
 * message. AbreFicheroGenerado keeps a wait window up while the desktop program starts, using
 * EsperaEntrega.
 */
#include "core/RutinasFicheros.h"

#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/os/Host.h"
#include "platform/os/TempFiles.h"
#include "platform/os/TextFile.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>

bool EsDevolucionCsb19(const QString &fichero)
{
    QFile f(fichero);
    os::openForReading(f);
    QByteArray linea;
    // Only the first line is read, so an empty file gives false.
    return os::readLine(f, linea) && linea.startsWith("2119");
}

bool EsDevolucionSepa(const QString &fichero)
{
    static const QByteArray marca("OrgnlEndToEndId");
    QFile f(fichero);
    os::openForReading(f);
    // Read in blocks, keeping the tail of the previous one so a mark split between two
    // blocks is still found; a report written on a single line costs no more memory.
    QByteArray bloque;
    while (!f.atEnd()) {
        // The file is read in blocks of 65536 bytes.
        const QByteArray leido = f.read(1 << 16);
        if (leido.isEmpty() && f.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                         .arg(fichero, f.errorString()).toStdString());
        bloque += leido;
        if (bloque.contains(marca))
            return true;
        // The mark is 15 bytes long, so 14 are kept: enough for any start of it that ended the
        // block, yet never a whole mark that was already checked.
        bloque = bloque.right(marca.size() - 1);
    }
    return false;
}

QString DameCarpetaTemporal()
{
    return os::tempFolder();
}

QString DameFicheroTemporal(const QString &extension)
{
    // With extension "xlsx" the placeholder is named like "xls1A2B.tmp" and the name returned is
    // "xls1A2B.xlsx"; the placeholder file itself remains on disk.
    const QString nombre = os::createUniqueTempFile(extension.left(3));
    if (nombre.isEmpty())
        return {};
    const QFileInfo info(nombre);
    QString propio = info.fileName();
    // Replacing in the file name alone leaves a folder such as /tmp unchanged.
    propio.replace(QLatin1String("tmp"), extension);
    return info.path() + QLatin1Char('/') + propio;
}

QString TextoSinFicheroTemporal()
{
    const QString motivo = os::tempFolderProblem();
    return QStringLiteral("No se ha podido crear un fichero temporal") + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
}

namespace {

// The desktop's program takes a moment to show the file: the wait lasts until another
// program's window takes the desktop, at most a few seconds. Only the real desktop is
// waited for; a scripted one has handed the file over at once.
void EsperaEntrega()
{
    // Returns at once under a scripted answerer, or when the program is not the active one, since
    // then no change of state could mark the hand-over.
    if (!dynamic_cast<ui::DesktopAnswerer *>(&ui::answerer()) ||
        QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    QEventLoop bucle;
    // Six seconds at most.
    QTimer::singleShot(6000, &bucle, &QEventLoop::quit);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &bucle, [&](Qt::ApplicationState e) {
        if (e != Qt::ApplicationActive)
            bucle.quit();
    });
    // User input is held back, so clicks made during the wait do not reach the program's windows.
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool AbreFicheroGenerado(const QString &fichero, const QString &sinPrograma)
{
    bool abierto = false;
    {
        // The block is scoped so the wait window is gone before the message below is shown.
        TfrmProgreso espera;
        espera.PonTexto(QStringLiteral("Abriendo %1 ...").arg(QFileInfo(fichero).fileName()));
        espera.PonTexto2(QStringLiteral("Espere mientras se abre el programa del escritorio"));
        espera.Muestra();
        abierto = ui::openWithDesktop(fichero);
        if (abierto)
            EsperaEntrega();
    }
    if (abierto)
        return true;
    QString texto = sinPrograma;
    // A final point is added only when missing, so a text with or without one reads the same.
    if (!texto.endsWith(QLatin1Char('.')))
        texto += QLatin1Char('.');
    MuestraMensaje(texto + QStringLiteral(" El fichero se ha guardado en ") +
                       QDir::toNativeSeparators(QFileInfo(fichero).absoluteFilePath()),
                   mtInformation, mbOK);
    return false;
}

QString DameNombreOrdenador()
{
    return os::computerName();
}

void AbreMensajeria(const QString &movil)
{
    QString numero = movil.trimmed();
    if (numero.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el número de movil"), mtInformation, mbOK);
        return;
    }
    if (numero.startsWith(QLatin1Char('+')))
        numero.remove(QLatin1Char('+'));
    else
        numero.prepend(QLatin1String("34"));
    numero.remove(QLatin1Char('.'));
    numero.remove(QLatin1Char('-'));
    numero.remove(QLatin1Char(' '));
    numero = numero.trimmed();
    QString servicio = qEnvironmentVariable("ZORBELINK_MENSAJERIA", QStringLiteral("https://api.whatsapp.com"));
    // Trailing slashes are removed so "/send" never follows a double slash.
    while (servicio.endsWith(QLatin1Char('/')))
        servicio.chop(1);
    const QUrl enlace(servicio + QLatin1String("/send?phone=") + QString::fromLatin1(QUrl::toPercentEncoding(numero)),
                      QUrl::StrictMode);
    ui::openWithDesktop(enlace.toString(QUrl::FullyEncoded));
}
