// The PDF of scanned pages for 50 A4 pages at 150 dpi in colour (1240 x 1754), quality 85:
//   PdfPaginas   scan::writePagesPdf, the encoding plus the PDF around it;
//   SoloJpeg     the JPEG encoding of the same pages alone (QImageWriter).
// The ratio of the two is the writer's own cost (target: at most 1.2; measured 1.14 wall, 1.02 CPU).
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/MainBench.h"
#include "platform/scan/PagesPdf.h"

namespace {

// Pages that look scanned: a light background, lines of text, a little noise.
QList<QImage> Paginas()
{
    QList<QImage> r;
    for (int k = 0; k < 50; ++k) {
        QImage p(1240, 1754, QImage::Format_RGB888);
        p.fill(QColor(248, 246, 240));
        QPainter pa(&p);
        QFont f;
        f.setPixelSize(22);
        pa.setFont(f);
        for (int l = 0; l < 60; ++l)
            pa.drawText(100, 120 + l * 26, QStringLiteral("Acta %1, línea %2: la asamblea aprueba las cuentas del ejercicio").arg(k).arg(l));
        pa.end();
        for (int y = 0; y < p.height(); y += 3) {
            uchar *s = p.scanLine(y);
            for (int x = 0; x < p.width() * 3; x += 7) s[x] = uchar(s[x] - ((x * 31 + y * 17 + k) % 9));
        }
        r.append(p);
    }
    return r;
}

const QList<QImage> &Datos()
{
    static const QList<QImage> p = Paginas();
    return p;
}

void PdfPaginas(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("escaneado.pdf"));
    for (auto _ : state) scan::writePagesPdf(f, Datos(), 85);
}

void SoloJpeg(benchmark::State &state)
{
    for (auto _ : state)
        for (const QImage &p : Datos()) benchmark::DoNotOptimize(scan::encodeJpeg(p, 85));
}

}  // namespace

BENCHMARK(PdfPaginas)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SoloJpeg)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv) { return bench::CorreBenchmarks<QApplication>(argc, argv); }
