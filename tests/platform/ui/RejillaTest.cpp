// DatasetModel and DbGrid over a real query: texts in the program's formats, rows that
// follow the dataset, the grid and the query on the same row, editing in a cell.
#include <QApplication>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/ListaFichas.h"
#include "support/Ventana.h"

#include <gtest/gtest.h>

namespace {

using db::DatasetState;

class Rejilla : public ::testing::Test, protected prueba::ListaFichas {
protected:
    Rejilla()
    {
        bd.ficha(1, "Ana", 0.1, "S");
        bd.ficha(2, "Luis", 0.2, "N");
        bd.ficha(3, "Eva", 1234567.89, "N");
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET FECHA = '2024-02-01', TIPO = 7 WHERE CODIGO = 1");
        qryDatos.setSql(prueba::kFichasSelect);
        qryDatos.open();
    }

    prueba::Ventana<ui::DbGrid> rejilla(bool editable)
    {
        auto *m = new ui::DatasetModel(&dsDatos);
        m->addColumn("CODIGO", "Código");
        m->addColumn("NOMBRE", "Nombre");
        m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
        m->addColumn("FECHA", "Fecha");
        m->addColumn("ACTIVO", "Activo", ui::DatasetModel::Check);
        m->setEditable(editable);
        auto *g = new ui::DbGrid(m);
        m->setParent(g);
        g->setObjectName("cxGrid1");
        g->resize(600, 300);
        prueba::muestraActiva(g);
        return prueba::Ventana<ui::DbGrid>(g, true);
    }

};

TEST_F(Rejilla, TextosEnElFormatoDelPrograma)
{
    auto g = rejilla(false);
    ui::DatasetModel *m = g->datasetModel();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Nombre");
    EXPECT_EQ(m->text(0, 3), "01/02/2024");
    EXPECT_EQ(m->text(1, 3), "");
    EXPECT_EQ(m->text(2, 2), "1.234.567,89");
    EXPECT_EQ(m->index(0, 4).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // Exact sums: 0.1 + 0.2 + 1234567.89 in ten-thousandths, no binary drift.
    EXPECT_EQ(m->sum("IMPORTE"), db::Currency::fromRaw(12345681900));
    m->setRowColors([](int row) { return ui::RowColors{row == 1 ? QColor(Qt::red) : QColor(), {}}; });
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(Rejilla, LaRejillaYLaConsultaEstanEnLaMismaFila)
{
    auto g = rejilla(false);
    auto r = g.rejilla("cxGrid1");
    EXPECT_EQ(g->currentIndex().row(), 0);
    qryDatos.last();
    EXPECT_EQ(g->currentIndex().row(), 2);
    r.selecciona(1, 1);
    EXPECT_EQ(qryDatos.recNo(), 1);
    EXPECT_EQ(qryDatos.fieldByName("NOMBRE").asString(), "Luis");

    // Rows come and go with the dataset.
    qryDatos.append();
    EXPECT_EQ(r.filas(), 4);
    EXPECT_EQ(g->currentIndex().row(), 3);
    qryDatos.cancel();
    EXPECT_EQ(r.filas(), 3);
    qryDatos.first();
    qryDatos.deleteRecord();
    EXPECT_EQ(r.filas(), 2);
    EXPECT_EQ(r.celda(0, 1), "Luis");
    qryDatos.cancelUpdates();
    EXPECT_EQ(r.filas(), 3);
    EXPECT_EQ(r.celda(0, 1), "Ana");
    qryDatos.close();
    EXPECT_EQ(r.filas(), 0);
}

TEST_F(Rejilla, EscribirEnUnaCeldaEditaLaFilaYLlegaAlCampo)
{
    auto g = rejilla(true);
    auto r = g.rejilla("cxGrid1");
    int ediciones = 0;
    qryDatos.beforeEdit.add([&](db::Query &) { ++ediciones; });
    r.escribe(1, 1, "Luisa");
    EXPECT_EQ(ediciones, 1);
    EXPECT_EQ(qryDatos.state(), DatasetState::Edit);
    EXPECT_EQ(qryDatos.recNo(), 1);
    EXPECT_EQ(qryDatos.fieldByName("NOMBRE").asString(), "Luisa");
    r.escribe(1, 2, "12,5");
    EXPECT_DOUBLE_EQ(qryDatos.fieldByName("IMPORTE").asDouble(), 12.5);
    EXPECT_EQ(r.celda(1, 2), "12,50");
    // Moving to another row posts, as a person expects of a grid.
    r.selecciona(0, 1);
    EXPECT_EQ(qryDatos.state(), DatasetState::Browse);
    qryDatos.applyUpdates();
    EXPECT_EQ(bd.nombre(2), "Luisa");
}

TEST_F(Rejilla, LaCeldaGuardaLoQueMuestra)
{
    qryDatos.close();
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET IMPORTE = 10.125, FECHA = '2024-02-01 10:30:00' WHERE CODIGO = 1");
    qryDatos.open();
    auto g = rejilla(true);
    auto r = g.rejilla("cxGrid1");
    r.escribe(0, 1, "Anabel");
    // Passing through cells of the row being edited changes nothing they hold.
    r.escribe(0, 2, r.celda(0, 2));
    r.escribe(0, 3, r.celda(0, 3));
    EXPECT_DOUBLE_EQ(qryDatos.fieldByName("IMPORTE").asDouble(), 10.125);
    EXPECT_EQ(qryDatos.fieldByName("FECHA").asDateTime().time(), QTime(10, 30));
    // A typed amount is kept with the cents the cell shows.
    r.escribe(1, 2, "0,125");
    EXPECT_DOUBLE_EQ(qryDatos.fieldByName("IMPORTE").asDouble(), 0.13);
    EXPECT_EQ(r.celda(1, 2), "0,13");
}

}  // namespace

TEST_F(Rejilla, LasFilasLleganAlBajarYLaSumaLasTomaTodas)
{
    // 290 fichas; the query reads them 100 at a time.
    bd.ejecuta("EXECUTE BLOCK AS DECLARE I INTEGER = 4; BEGIN WHILE (I <= 290) DO BEGIN "
               "INSERT INTO PRUEBA_FICHAS (CODIGO, NOMBRE, IMPORTE, ACTIVO) VALUES (:I, 'F' || :I, :I * 0.37, 'N'); "
               "I = I + 1; END END");
    qryDatos.close();
    qryDatos.setBatchSize(100);
    qryDatos.open();
    auto g = rejilla(false);
    ui::DatasetModel *m = g->datasetModel();
    EXPECT_EQ(m->rowCount(), 100);
    EXPECT_TRUE(m->canFetchMore({}));
    g->scrollToBottom();  // the view asks for the next batch
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), 200);
    ASSERT_TRUE(qryDatos.locate("CODIGO", 250));
    EXPECT_EQ(g->currentIndex().row(), 249);
    EXPECT_EQ(m->rowCount(), 290);
    EXPECT_FALSE(m->canFetchMore({}));

    // The footer's sum over every row, the ones not read yet too, equals the database's;
    // the server sums them, so the grid still holds the first batch.
    qryDatos.close();
    qryDatos.open();
    const QVariant suma = con.valor("SELECT CAST(SUM(IMPORTE) * 100 AS INTEGER) FROM PRUEBA_FICHAS");
    EXPECT_EQ(m->sum("IMPORTE"), db::Currency::fromRaw(suma.toLongLong() * 100));
    EXPECT_EQ(m->rowCount(), 100);

    // Painted under a grid, the sum leaves the rows below the screen unread.
    qryDatos.close();
    qryDatos.open();
    auto *conPie = new ui::DatasetModel(&dsDatos);
    conPie->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
    prueba::Ventana<ui::DbGrid> pie(new ui::DbGrid(conPie), true);
    pie->showFooterSum("IMPORTE");
    pie->resize(600, 300);
    prueba::muestraActiva(pie.get());
    QApplication::processEvents();
    EXPECT_EQ(pie->footerSumText("IMPORTE"), ui::formatNumber(suma.toDouble() / 100, 2));
    EXPECT_EQ(conPie->rowCount(), 100);
    EXPECT_EQ(m->rowCount(), 100);
    // The footer shows inside the grid, under the rows (the headers' margins keep its room).
    auto *f = pie->findChild<QWidget *>("pie");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_GT(f->height(), 0);
    EXPECT_LE(f->geometry().bottom(), pie->height());
    EXPECT_GE(f->geometry().top(), pie->viewport()->geometry().bottom());
}
