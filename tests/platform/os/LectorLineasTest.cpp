// Reading a text file a block at a time: the lines come out whole whatever block they
// straddle, without their line ends.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/os/TextFile.h"

namespace {

// One case: the file's bytes and the lines the reader must give back, in order and without their
// line ends.
struct CasoLineas {
    const char *nombre;
    QByteArray contenido;
    QList<QByteArray> lineas;
};

class LectorDeLineas : public ::testing::TestWithParam<CasoLineas> {};

TEST_P(LectorDeLineas, EveryLineComesWholeWithoutItsEndInBlocksOfAnySize)
{
    const CasoLineas &c = GetParam();
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("f.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.contenido);
    f.close();
    // Blocks of 1, 3 and 7 bytes make lines, and the CR LF pairs between them, straddle block
    // edges. A block of 1 << 20 bytes reads each file in one go.
    for (qsizetype bloque : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(1 << 20)}) {
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        os::LineReader lector(f, bloque);
        QList<QByteArray> leidas;
        QByteArrayView l;
        // Each view is copied into leidas before the next call, so the list holds its own bytes.
        while (lector.next(l))
            leidas << l.toByteArray();
        f.close();
        EXPECT_EQ(leidas, c.lineas) << "block of " << bloque;
    }
}

// The cases cover the following. A last line with no end is still returned, and an empty line in
// the middle stays as "". An empty file gives no lines. A CR not followed by LF stays inside its
// line, while a CR LF pair ends the line.
INSTANTIATE_TEST_SUITE_P(
    Ficheros, LectorDeLineas,
    ::testing::Values(
        CasoLineas{"WindowsLineEnds", "1122\r\n22AB\r\n88\r\n", {"1122", "22AB", "88"}},
        CasoLineas{"UnixLineEndsAndNoEndOnTheLast", "11\n\n23 X\n88", {"11", "", "23 X", "88"}},
        CasoLineas{"AnEmptyFile", "", {}},
        CasoLineas{"ACarriageReturnInsideALineStays", "A\rB\r\n\r\n", {"A\rB", ""}}),
    [](const ::testing::TestParamInfo<CasoLineas> &i) { return std::string(i.param.nombre); });

}  // namespace
