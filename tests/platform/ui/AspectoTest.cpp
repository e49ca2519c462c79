// What every window shares: Qt's own texts in Spanish, file dialogs that start where the
// person works, and grid columns as wide as their content.
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "support/BasesDePrueba.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/TextosCortados.h"

#include <QDialogButtonBox>
#include <QAction>
#include <QDir>
#include <QIcon>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// ASSERT stops the test before any button is checked when installSpanishTranslations reports
// false, so a missing catalogue shows as one clear failure instead of three wrong texts.
TEST(Idioma, LosBotonesDeLosDialogosDeQtHablanEspanol)
{
    ASSERT_TRUE(ui::installSpanishTranslations()) << "qt6-translations-l10n is installed";
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // Qt marks a button's mnemonic letter with an ampersand, so it is removed before comparing;
    // "&Aceptar" then compares equal to "Aceptar".
    auto texto = [&](QDialogButtonBox::StandardButton b) { return botones.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(texto(QDialogButtonBox::Ok).toStdString(), "Aceptar");
    EXPECT_EQ(texto(QDialogButtonBox::Cancel).toStdString(), "Cancelar");
    EXPECT_EQ(texto(QDialogButtonBox::Save).toStdString(), "Guardar");
}

TEST(Iconos, LosDibujosDeLasBarrasExistenEnElTema)
{
    // hasThemeIcon answers from whatever theme is current, so the theme is chosen first. Each
    // missing name is streamed into the failure, which lists exactly the icons that are absent.
    ui::useIconTheme();
    for (const QString &n : ui::toolbarIconNames())
        EXPECT_TRUE(QIcon::hasThemeIcon(n)) << n.toStdString();
    QWidget ventana;
    ui::BarManager menu(&ventana);
    // The bar picks the icon from the item name, not from the caption: an item named "btnpost"
    // must come out with the theme icon "document-save".
    EXPECT_EQ(menu.addItem(QStringLiteral("btnpost"), QStringLiteral("&Grabar"))->icon().name().toStdString(), "document-save");
}

// Records what each file dialog was asked and answers the queued names.
class Dialogos : public ui::Answerer {
public:
    // The constructor routes dialogs to this object and the destructor sets the answerer back to
    // null, so the pointer never outlives the object.
    Dialogos() { ui::setAnswerer(this); }
    ~Dialogos() override { ui::setAnswerer(nullptr); }
    // These hooks answer fixed values (0, nothing, true) because these tests only look at file
    // dialogs.
    int message(const ui::MessageRequest &, const std::function<int()> &) override { return 0; }
    void errorBox(const QString &) override {}
    int modal(QDialog &) override { return 0; }
    // Each call records the directory the dialog would start in and answers the next queued name.
    // Once the queue is empty it answers an empty string, which the tests treat as a cancelled
    // dialog.
    QString fileName(QWidget *, const ui::FileRequest &r) override
    {
        inicios << r.directory;
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    }
    bool openWithDesktop(const QString &) override { return true; }
    bool startProgram(const QString &, const QStringList &) override { return true; }
    // inicios gains one entry per dialog, in call order; respuestas is consumed from the front.
    QStringList inicios, respuestas;
};

// A home folder of the test's own, so the documents folder is known.
class CarpetaDeTrabajo : public ::testing::Test {
protected:
    // The real HOME and XDG_CONFIG_HOME are saved before being overwritten so the destructor can
    // restore them. forgetWorkingFolder runs after the variables change, so the next folder is
    // worked out from the temporary home and not from an earlier test.
    CarpetaDeTrabajo() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", casa.ruta().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", casa.fichero(QStringLiteral(".config")).toLocal8Bit());
        ui::forgetWorkingFolder();
    }
    // The environment is restored first and the working folder forgotten again, so a folder inside
    // the soon-deleted temporary home does not carry into the next test.
    ~CarpetaDeTrabajo() override
    {
        qputenv("HOME", home_);
        qputenv("XDG_CONFIG_HOME", config_);
        ui::forgetWorkingFolder();
    }
    // casa is built before the constructor body reads its path. dialogos answers every dialog for
    // the whole test.
    prueba::CarpetaTemporal casa;
    Dialogos dialogos;

private:
    QByteArray home_, config_;
};

TEST_F(CarpetaDeTrabajo, SinDocumentosEmpiezaEnLaCarpetaPersonal)
{
    ui::openFileName(nullptr, QStringLiteral("Abrir"));
    // Without a Documents folder under the temporary home, the first open dialog must start at the
    // home itself.
    EXPECT_EQ(dialogos.inicios, QStringList{casa.ruta()});
}

TEST_F(CarpetaDeTrabajo, EmpiezaEnDocumentosYDespuesEnLaUltimaCarpetaUsada)
{
    const QString documentos = casa.fichero(QStringLiteral("Documents"));
    const QString remesas = casa.fichero(QStringLiteral("remesas"));
    const QString copias = casa.fichero(QStringLiteral("copias"));
    // All three folders are created first, because Documents is expected only when it exists on
    // disk.
    for (const QString &d : {documentos, remesas, copias})
        QDir().mkpath(d);

    // Five answers for the five dialogs below: a file inside remesas, a cancelled save, the folder
    // copias, then two empty answers.
    dialogos.respuestas = {remesas + QStringLiteral("/junio.xml"), QString(), copias, QString(), QString()};
    ui::openFileName(nullptr, QStringLiteral("Abrir"));                          // documents
    ui::saveFileName(nullptr, QStringLiteral("Exportar"), QStringLiteral("informe.pdf"));  // cancelled
    ui::folderName(nullptr, QStringLiteral("Carpeta"));                          // a folder
    ui::saveFileName(nullptr, QStringLiteral("Exportar"));
    ui::openFileName(nullptr, QStringLiteral("Abrir"), QStringLiteral("/tmp"));  // the caller's own
    // Trace of the expected starts. The first dialog starts in Documents. The chosen file makes
    // remesas the start, and the save's suggested name informe.pdf is joined to it. The cancelled
    // save leaves remesas as the start for the folder dialog. The chosen copias is where the next
    // save starts. A caller's own /tmp overrides all of this.
    EXPECT_EQ(dialogos.inicios, (QStringList{documentos, remesas + QStringLiteral("/informe.pdf"), remesas, copias,
                                             QStringLiteral("/tmp")}));
}

class Columnas : public ::testing::Test {
protected:
    Columnas()
    {
        // Two rows whose names differ a lot in length give the content-based widths something to
        // measure. The query opens before any grid is built on the data source.
        bd.ficha(1, "Vecinos del Alamillo", 12.5, "S");
        bd.ficha(22, "Peña Cultural", 0.2, "N");
        q.setSql(prueba::kFichasSelect);
        q.open();
    }
    // A two-column grid, code and name, as the search dialogs show it.
    ui::DbGrid *rejilla(bool todasEstiradas)
    {
        auto *m = new ui::DatasetModel(&ds);
        m->addColumn("CODIGO", "Codigo");
        m->addColumn("NOMBRE", "Nombre");
        auto *g = new ui::DbGrid(m);
        // With the grid as the model's parent, the unique_ptr that deletes the grid also deletes
        // the model.
        m->setParent(g);
        if (todasEstiradas)
            g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        g->resize(700, 300);
        g->show();
        // The short wait lets the shown grid lay out its columns before any test reads section
        // sizes.
        QTest::qWait(5);
        return g;
    }
    // The members depend on one another in declaration order (connection, rows, query on the
    // connection, data source on the query), and C++ builds them in that same order.
    prueba::ConexionPrueba con;
    prueba::FichasPrueba bd{con.datos(), con.transaccion()};
    db::Query q{&con.datos()};
    ui::DataSource ds{&q};
};

TEST_F(Columnas, LaBusquedaLlenaSuAnchoEnProporcionAlContenido)
{
    std::unique_ptr<ui::DbGrid> g(rejilla(true));
    const QHeaderView *h = g->horizontalHeader();
    const int codigo = h->sectionSize(0), nombre = h->sectionSize(1);
    // With every section in Stretch mode, the two widths must add up exactly to the viewport
    // width, with no gap and no scrolling.
    EXPECT_EQ(codigo + nombre, g->viewport()->width()) << "the grid fills its width";
    // The widths follow the content rather than an even split. In an even split the code would
    // take half the width.
    EXPECT_LT(codigo * 2, nombre) << "the code no longer takes half the grid";
    // The name in row 0 must be no narrower than its own text as drawn in the grid's font, so it
    // shows unclipped.
    EXPECT_GE(nombre, g->fontMetrics().horizontalAdvance(g->model()->index(0, 1).data().toString()))
        << "the longest name shows whole";

    // Wider, the grid still fills it.
    g->resize(1000, 300);
    QTest::qWait(5);
    EXPECT_EQ(h->sectionSize(0) + h->sectionSize(1), g->viewport()->width());
}

TEST_F(Columnas, MasContenidoQueAnchoDejaCadaColumnaEntera)
{
    std::unique_ptr<ui::DbGrid> g(rejilla(false));
    g->resize(150, 300);  // narrower than the code and the longest name together
    QTest::qWait(5);
    const QHeaderView *h = g->horizontalHeader();
    EXPECT_GE(h->sectionSize(1), g->fontMetrics().horizontalAdvance(g->model()->index(0, 1).data().toString()));
    // When the content is wider than the grid, each column keeps its content width. The sum then
    // exceeds the viewport, and the grid scrolls instead of clipping.
    EXPECT_GT(h->sectionSize(0) + h->sectionSize(1), g->viewport()->width()) << "the grid scrolls instead";
}

// A grid as a window sets it up: its columns (field, caption, format), which one stretches
// (-1 none) and its width; the first row selected, as a grid shows it.
struct CasoCabecera {
    // Becomes the test's name through the lambda at the instantiation below.
    const char *nombre;
    std::vector<std::tuple<const char *, const char *, ui::DatasetModel::Format>> columnas;
    // Index of the one column set to Stretch; -1 leaves every section in its default mode.
    int estirada;
    // Width of the grid in pixels, used by the resize.
    int ancho;
};

// Deriving from Columnas reuses its two rows and its open query, so every case has a first row to
// select.
class CabecerasTest : public Columnas, public ::testing::WithParamInterface<CasoCabecera> {};

TEST_P(CabecerasTest, EveryCaptionShowsWholeWithTheRowSelected)
{
    const CasoCabecera &c = GetParam();
    auto *m = new ui::DatasetModel(&ds);
    for (const auto &[campo, titulo, formato] : c.columnas)
        m->addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo), formato);
    std::unique_ptr<ui::DbGrid> g(new ui::DbGrid(m));
    m->setParent(g.get());
    g->setObjectName(QStringLiteral("rejilla"));
    if (c.estirada >= 0)
        g->horizontalHeader()->setSectionResizeMode(c.estirada, QHeaderView::Stretch);
    g->resize(c.ancho, 300);
    g->show();
    // The captions are checked with a row selected. The ASSERT below stops the case before the
    // caption check if the selection did not happen.
    g->setCurrentIndex(m->index(0, 0));
    QTest::qWait(5);
    ASSERT_TRUE(g->selectionModel()->isRowSelected(0, {}));
    // cabecerasCortadas must find no caption cut short on this grid.
    EXPECT_EQ(prueba::cabecerasCortadas(g.get()), QStringList());
}

// Three cases. A check column beside a stretched name at 560 px. Four columns of short content
// under longer captions in a narrow 260 px grid. Three unstretched columns in a wide 900 px grid.
// gtest requires each nombre to be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Rejillas, CabecerasTest,
    ::testing::Values(
        CasoCabecera{"ACheckBoxBesideAStretchedName",
                     {{"ACTIVO", "Seleccionado", ui::DatasetModel::Check},
                      {"CODIGO", "Codigo", ui::DatasetModel::Integer},
                      {"NOMBRE", "Asociacion", ui::DatasetModel::Text}},
                     2, 560},
        CasoCabecera{"ShortAmountsAndDatesUnderLongerCaptions",
                     {{"NOMBRE", "Concepto", ui::DatasetModel::Text},
                      {"FECHA", "Fecha Factura", ui::DatasetModel::Date},
                      {"IMPORTE", "Debe", ui::DatasetModel::Money},
                      {"IMPORTE", "Haber", ui::DatasetModel::Money}},
                     -1, 260},
        CasoCabecera{"ColumnsSharingAWideGrid",
                     {{"CODIGO", "Codigo", ui::DatasetModel::Integer},
                      {"IMPORTE", "Haber", ui::DatasetModel::Money},
                      {"ACTIVO", "Seleccionado", ui::DatasetModel::Check}},
                     -1, 900}),
    [](const ::testing::TestParamInfo<CasoCabecera> &i) { return std::string(i.param.nombre); });

}  // namespace
