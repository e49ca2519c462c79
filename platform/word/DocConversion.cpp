/*
 * Converts an old .doc file to .docx by running a LibreOffice program found on the PATH. The
 * source is copied under a fixed name into a temporary folder, converted there headless with a
 * profile kept in the same folder, checked, and copied to the target. The temporary folder and
 * everything in it go away when the function returns. heldByWordProcessor looks only for the lock
 * files that word processors leave beside an open document.
 */
#include "platform/word/DocConversion.h"

#include "platform/word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace word {
namespace {

QString officeProgram()
{
    // "soffice" is tried first; when neither name is found the result is empty, which
    // docConversionAvailable reports as false.
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

}  // namespace

bool docConversionAvailable() { return !officeProgram().isEmpty(); }

bool heldByWordProcessor(const QString &file)
{
    const QFileInfo f(file);
    const QDir dir = f.absoluteDir();
    const QString name = f.fileName();
    // For "Carta.docx" it looks for ".~lock.Carta.docx#" and for "~$rta.docx"; names of two
    // characters or fewer get only the first check.
    return dir.exists(QStringLiteral(".~lock.") + name + QLatin1Char('#'))
           || (name.size() > 2 && dir.exists(QStringLiteral("~$") + name.mid(2)));
}

void convertDocToDocx(const QString &source, const QString &target)
{
    const QString program = officeProgram();
    if (program.isEmpty())
        throw WordError(QStringLiteral("No se puede convertir el documento de Word antiguo (.doc): "
                                       "LibreOffice no está instalado en este equipo"));
    QTemporaryDir work;
    if (!work.isValid())
        throw WordError(QStringLiteral("No se puede crear la carpeta temporal para convertir el documento"));
    // A fixed input name makes the output name known in advance: "salida/plantilla.docx".
    const QString input = work.filePath(QStringLiteral("plantilla.doc"));
    const QString outDir = work.filePath(QStringLiteral("salida"));
    QDir().mkpath(outDir);
    if (!QFile::copy(source, input))
        throw WordError(QStringLiteral("No se puede leer el documento %1").arg(source));

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The profile folder sits inside the temporary folder, so it is discarded with it.
    p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("perfil"))).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                      QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"),
                      QStringLiteral("--outdir"), outDir, input});
    if (!p.waitForStarted(30000))
        throw WordError(QStringLiteral("No se puede iniciar LibreOffice para convertir el documento"));
    // It waits 30 s to start and 180 s to finish; a conversion that overruns is killed and waited
    // for briefly before the error is thrown.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        throw WordError(QStringLiteral("LibreOffice no ha terminado de convertir el documento"));
    }
    const QString output = outDir + QStringLiteral("/plantilla.docx");
    // Merged channels make the program's output, from both streams, the text of the error;
    // fileKind must also give 2 for the produced file.
    if (p.exitStatus() != QProcess::NormalExit || !QFile::exists(output) || fileKind(output) != 2)
        throw WordError(QStringLiteral("No se ha podido convertir el documento a .docx: %1")
                            .arg(QString::fromLocal8Bit(p.readAll()).trimmed()));
    // QFile::copy does not overwrite an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::copy(output, target))
        throw WordError(QStringLiteral("No se puede escribir el documento convertido %1").arg(target));
}

}  // namespace word
