/*
 * Registers the report export entry that turns a prepared report into a PDF attached to a new
 * mail. The report is exported into a fresh temporary folder under a file name made from the
 * report's name, and NuevoMailAdjunto gets that path; the folder is deleted when the export lambda
 * returns.
 */
#include "correspondence/Correo.h"

#include "platform/report/ReportExport.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The report's name as a file name of its own folder.
QString nombreFichero(const QString &informe)
{
    // Slashes, backslashes, colons and control characters become '_' so the name stays inside the
    // temporary folder; an empty, "." or ".." name becomes "informe", so "Actas/Junta" gives
    // "Actas_Junta.pdf".
    QString n = informe.trimmed();
    for (QChar &c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32) c = QLatin1Char('_');
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) n = QStringLiteral("informe");
    return n + QStringLiteral(".pdf");
}

}  // namespace

void RegistraExportacionMail()
{
    report::ExportFilter f;
    f.id = QStringLiteral("mail");
    f.caption = QStringLiteral("Correo electrónico");
    f.suffix = QStringLiteral("pdf");
    f.run = [](const report::PreparedReport &informe, QWidget *) {
        const QTemporaryDir carpeta;  // removed with what it holds once the mail window closes
        if (!carpeta.isValid()) throw std::runtime_error("No se puede crear la carpeta temporal");
        const QString fichero = QDir(carpeta.path()).filePath(nombreFichero(informe.name));
        report::exportPdf(informe, fichero);
        NuevoMailAdjunto(fichero);
    };
    report::addExportFilter(f);
}
