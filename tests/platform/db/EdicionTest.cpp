// States, events and cached updates of Query against the embedded engine.
#include <QStringList>

#include "Apoyo.h"

using namespace db;
using prueba::BdTest;

namespace {

// Records every dataset event and control notification as a word.
struct Diario {
    QStringList ev;
    // Adds one handler to each of q's callback lists, and every handler appends to ev through
    // this, so the Diario has to outlive any event q can still fire.
    explicit Diario(Query &q)
    {
        // pon ties a list to its word; n points at a string literal, which lasts for the whole
        // program, so the handler can keep the bare pointer.
        auto pon = [this](CallbackList<Query &> &l, const char *n) { l.add([this, n](Query &) { ev << QString::fromLatin1(n); }); };
        pon(q.beforeInsert, "beforeInsert");
        pon(q.afterInsert, "afterInsert");
        pon(q.beforeEdit, "beforeEdit");
        pon(q.afterEdit, "afterEdit");
        pon(q.beforePost, "beforePost");
        pon(q.afterPost, "afterPost");
        pon(q.beforeCancel, "beforeCancel");
        pon(q.afterCancel, "afterCancel");
        pon(q.beforeDelete, "beforeDelete");
        pon(q.afterDelete, "afterDelete");
        pon(q.beforeScroll, "beforeScroll");
        pon(q.afterScroll, "afterScroll");
        pon(q.onNewRecord, "onNewRecord");
        // A state change is logged with its new state, for example "state:Edit". The table is
        // indexed by the enum's integer value, so it has to list DatasetState in its own order, 0
        // to 3.
        q.stateChanged.add([this](Query &x) {
            static const char *const n[] = {"Inactive", "Browse", "Edit", "Insert"};
            ev << QStringLiteral("state:") + QString::fromLatin1(n[static_cast<int>(x.state())]);
        });
    }
    // Returns the words logged since the previous call, joined by spaces, and then empties the
    // log. That way each expectation sees only what one step fired, and a step that fires nothing
    // gives an empty string.
    QString toma()
    {
        const QString r = ev.join(QLatin1Char(' '));
        ev.clear();
        return r;
    }
};

// Counts the rows of T. The optional where is appended after a space, so "WHERE ID = 2" gives
// SELECT COUNT(*) FROM T WHERE ID = 2.
int cuenta(prueba::ConexionPrueba &c, const QString &where = QString())
{
    return c.valor(QStringLiteral("SELECT COUNT(*) FROM T ") + where).toInt();
}

}  // namespace

// Checks the exact order of before/after events, state changes and onNewRecord for edit, cancel,
// post, append, moves and delete.
TEST_P(BdTest, CadaCambioDeEstadoConSusEventos)
{
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    Diario d(q);

    q.edit();
    EXPECT_EQ(d.toma(), "beforeEdit state:Edit afterEdit");
    q.fieldByName("NOMBRE").setValue("UNO");
    q.cancel();
    EXPECT_EQ(d.toma(), "beforeCancel state:Browse afterCancel");
    EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "uno");

    q.edit();
    q.fieldByName("NOMBRE").setValue("UNO");
    q.post();
    EXPECT_EQ(d.toma(), "beforeEdit state:Edit afterEdit beforePost state:Browse afterPost");

    q.append();
    // Append is also a scroll. beforeScroll comes before the switch to Insert, and onNewRecord
    // comes after it but before afterInsert. The new row gets recNo 3, after the three rows,
    // because numbering starts at 0.
    EXPECT_EQ(d.toma(), "beforeInsert beforeScroll state:Insert onNewRecord afterInsert afterScroll");
    EXPECT_EQ(q.state(), DatasetState::Insert);
    EXPECT_EQ(q.recNo(), 3);
    q.cancel();
    // Cancelling an insert scrolls too, because the new row goes away, and the count is back to 3.
    EXPECT_EQ(d.toma(), "beforeCancel beforeScroll state:Browse afterCancel afterScroll");
    EXPECT_EQ(q.recordCount(), 3);

    q.first();
    EXPECT_EQ(d.toma(), "beforeScroll afterScroll");
    q.prior();  // already first: no scroll
    EXPECT_EQ(d.toma(), "");
    EXPECT_TRUE(q.bof());

    // Deleting in Browse logs no state change, and the scroll pair straddles afterDelete.
    q.deleteRecord();
    EXPECT_EQ(d.toma(), "beforeDelete beforeScroll afterDelete afterScroll");
    EXPECT_EQ(q.recordCount(), 2);

    // Moving while editing posts first.
    q.edit();
    q.fieldByName("NOMBRE").setValue("DOS");
    d.toma();
    q.next();
    // The pending edit is posted, with its own events and state change, before the scroll begins.
    EXPECT_EQ(d.toma(), "beforePost state:Browse afterPost beforeScroll afterScroll");
    // Editing an empty dataset inserts.
    Query vacia(&bd());
    vacia.setSql("SELECT ID, NOMBRE FROM T WHERE ID < 0");
    vacia.setCachedUpdates(true);
    vacia.open();
    // With no row to change, edit switches to Insert instead.
    vacia.edit();
    EXPECT_EQ(vacia.state(), DatasetState::Insert);
}

// An Abort thrown from a beforePost handler propagates out of post. The query stays in Edit with
// the typed value, and a later post succeeds once the value is fixed.
TEST_P(BdTest, AbortEnBeforePostDejaElRegistroEnEdicion)
{
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    q.beforePost.add([](Query &x) {
        if (x.fieldByName("NOMBRE").asString().isEmpty())
            throw Abort();
    });
    q.edit();
    q.fieldByName("NOMBRE").clear();
    EXPECT_THROW(q.post(), Abort);
    EXPECT_EQ(q.state(), DatasetState::Edit);
    q.fieldByName("NOMBRE").setValue("otro");
    q.post();
    EXPECT_EQ(q.state(), DatasetState::Browse);
    // Back in Browse, setting a field without a prior edit or append is refused with DbError.
    EXPECT_THROW(q.fieldByName("NOMBRE").setValue("x"), DbError);  // not editing
}

// With cached updates, edits, deletes and inserts stay in the query. applyUpdates writes them, and
// cancelUpdates undoes them.
TEST_P(BdTest, CambiosEnCacheAplicadosYCancelados)
{
    for (bool aplicar : {false, true}) {  // cancelling first leaves the table as it was
        SCOPED_TRACE(aplicar ? "aplicar" : "cancelar");
        Query q(&bd());
        UpdateSql u;
        preparaEdicion(q, u);
        q.edit();  // row 1
        q.fieldByName("NOMBRE").setValue("UNO");
        // Given with a decimal comma; the applying pass reads it back from the table as 12.34.
        q.fieldByName("IMPORTE").setValue("12,34");
        q.post();
        // While the change is only cached, oldValue still holds what was read from the database.
        EXPECT_EQ(q.fieldByName("NOMBRE").oldValue().toString(), "uno");
        EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
        q.next();
        q.deleteRecord();  // row 2
        q.append();
        q.fieldByName("ID").setValue(4);
        q.fieldByName("NOMBRE").setValue("cuatro");
        q.post();
        EXPECT_TRUE(q.updatesPending());
        // Nothing reached the database yet.
        EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "uno");
        EXPECT_EQ(cuenta(*con), 3);

        if (aplicar) {
            q.applyUpdates();
            EXPECT_FALSE(q.updatesPending());
            EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "UNO");
            EXPECT_DOUBLE_EQ(valor("SELECT IMPORTE FROM T WHERE ID = 1").toDouble(), 12.34);
            EXPECT_EQ(cuenta(*con, "WHERE ID = 2"), 0);
            EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 4").toString(), "cuatro");
            EXPECT_EQ(q.recordCount(), 3);
            // After applying, the inserted row under the cursor has its own value as its old
            // value.
            EXPECT_EQ(q.fieldByName("NOMBRE").oldValue().toString(), "cuatro");
        } else {
            // Undoes every cached change: row 2 comes back, ID 4 disappears and row 1 reads 'uno'
            // again.
            q.cancelUpdates();
            EXPECT_FALSE(q.updatesPending());
            EXPECT_EQ(q.recordCount(), 3);
            q.first();
            EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "uno");
            q.next();
            EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "dos");
            EXPECT_FALSE(q.locate("ID", 4));
            EXPECT_EQ(cuenta(*con), 3);
        }
    }
}

// A detail's change typed or pending in its cache is written when the master moves on, and
// found again on coming back.
TEST_P(BdTest, ElDetalleEscribeSusCambiosAlMoverseElMaestro)
{
    con->ejecuta(QStringLiteral("CREATE TABLE D2 (ID INTEGER NOT NULL PRIMARY KEY, TID INTEGER, NOTA VARCHAR(20))"));
    tr().commitRetaining();
    con->ejecuta(QStringLiteral("INSERT INTO D2 (ID, TID, NOTA) VALUES (1, 1, 'a')"));
    con->ejecuta(QStringLiteral("INSERT INTO D2 (ID, TID, NOTA) VALUES (2, 2, 'b')"));
    tr().commitRetaining();
    for (bool enEdicion : {false, true}) {  // posted to the cache, or still being typed
        SCOPED_TRACE(enEdicion ? "en edicion" : "en la cache");
        Query maestro(&bd());
        maestro.setSql(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
        maestro.open();
        Query detalle(&bd());
        UpdateSql u;
        u.setModifySql(QStringLiteral("UPDATE D2 SET NOTA = :NOTA WHERE ID = :OLD_ID"));
        // The :ID parameter is filled from the master's current ID, so the detail holds only that
        // master row's notes.
        detalle.setSql(QStringLiteral("SELECT ID, TID, NOTA FROM D2 WHERE TID = :ID"));
        detalle.setCachedUpdates(true);
        detalle.setUpdateObject(&u);
        detalle.setMasterSource(&maestro);
        detalle.open();
        const QString nota = enEdicion ? QStringLiteral("tecleada") : QStringLiteral("en cache");
        detalle.edit();
        detalle.fieldByName("NOTA").setValue(nota);
        // When enEdicion is true, the detail is still in Edit when the master moves; otherwise the
        // change sits posted in its cache.
        if (!enEdicion)
            detalle.post();
        maestro.next();
        EXPECT_EQ(detalle.fieldByName("NOTA").asString(), "b");
        EXPECT_EQ(valor("SELECT NOTA FROM D2 WHERE ID = 1").toString(), nota);
        maestro.prior();
        EXPECT_EQ(detalle.fieldByName("NOTA").asString(), nota);
    }
}

// applyUpdates writes cached rows in order and stops at the first one the server rejects. That row
// and the rows after it stay pending.
TEST_P(BdTest, AplicarSeParaEnLaPrimeraFilaRechazada)
{
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    // These are appended after the three existing rows, so rows 3, 4 and 5 hold ID 10, ID 1 and ID
    // 11.
    for (int id : {10, 1, 11}) {  // the second repeats an existing key
        q.append();
        q.fieldByName("ID").setValue(id);
        q.fieldByName("NOMBRE").setValue(QStringLiteral("nuevo %1").arg(id));
        q.post();
    }
    try {
        q.applyUpdates();
        FAIL() << "applyUpdates should fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("PRIMARY or UNIQUE KEY")) << e.text().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_NE(e.sqlCode(), 0);
    }
    EXPECT_EQ(cuenta(*con, "WHERE ID = 10"), 1);
    EXPECT_EQ(cuenta(*con, "WHERE ID = 11"), 0);
    // Row 3's insert is done, so it counts as unmodified. Row 4 was rejected, and row 5 was never
    // sent.
    EXPECT_EQ(q.rowStatus(3), UpdateStatus::Unmodified);
    EXPECT_EQ(q.rowStatus(4), UpdateStatus::Inserted);
    EXPECT_EQ(q.rowStatus(5), UpdateStatus::Inserted);
    // Fixed, the rest goes through.
    q.setRecNo(4);
    q.edit();
    q.fieldByName("ID").setValue(12);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(cuenta(*con, "WHERE ID IN (10, 11, 12)"), 3);
}

// Without the cache, post writes immediately. A rejected post throws and leaves the query in Edit
// with the typed values, and delete also writes immediately.
TEST_P(BdTest, SinCacheSeGrabaAlPostYUnFalloDejaLaEdicion)
{
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    q.setCachedUpdates(false);
    q.edit();
    q.fieldByName("NOMBRE").setValue("UNO");
    q.post();
    EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "UNO");
    q.edit();
    q.fieldByName("ID").setValue(2);  // taken
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), DatasetState::Edit);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    q.cancel();
    q.deleteRecord();
    EXPECT_EQ(cuenta(*con, "WHERE ID = 1"), 0);
}

// The refresh statement reads the row back after it is written, so UPPER(NOMBRE) and CODIGO 'Z',
// both set by the server, show up in the query.
TEST_P(BdTest, SentenciaDeRelecturaTraeLoQuePusoElServidor)
{
    con->ejecuta("CREATE GENERATOR GEN_T");
    tr().commitRetaining();
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    u.setRefreshSql("SELECT ID, NOMBRE, CODIGO, IMPORTE FROM T WHERE ID = :ID");
    u.setInsertSql("INSERT INTO T (ID, NOMBRE, CODIGO) VALUES (:ID, UPPER(:NOMBRE), 'Z')");
    // With OnNewRecord, the ID is drawn as append creates the row. The results fit the last
    // argument being the increment: the new generator starts at 0, so 0 + 100 gives 100, and later
    // 100 + 1 gives 101.
    q.setGeneratorField("ID", "GEN_T", GeneratorApply::OnNewRecord, 100);
    q.append();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 100);
    q.fieldByName("NOMBRE").setValue("cien");
    q.post();
    q.applyUpdates();
    EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "CIEN");
    EXPECT_EQ(q.fieldByName("CODIGO").asString(), "Z");

    q.setGeneratorField("ID", "GEN_T", GeneratorApply::OnPost, 1);
    q.append();
    EXPECT_TRUE(q.fieldByName("ID").isNull());
    q.fieldByName("NOMBRE").setValue("siguiente");
    q.post();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 101);
}

TEST_P(BdTest, LocalizarMarcadoresYControlesDesactivados)
{
    Query q(&bd());
    UpdateSql u;
    preparaEdicion(q, u);
    EXPECT_TRUE(q.locate("NOMBRE", "TR", {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    EXPECT_TRUE(q.locate("ID;CODIGO", QVariantList{2, "B2"}));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.locate("NOMBRE", "TRES"));
    EXPECT_EQ(q.recNo(), 1);

    const Query::Bookmark b = q.bookmark();
    int avisos = 0;
    q.scrolled.add([&](Query &) { ++avisos; });
    int cambios = 0;
    q.dataSetChanged.add([&](Query &) { ++cambios; });
    // While controls are disabled, moves send no scrolled notice; enableControls then sends a
    // single dataSetChanged.
    q.disableControls();
    q.first();
    q.last();
    EXPECT_EQ(avisos, 0);
    q.enableControls();
    EXPECT_EQ(cambios, 1);
    q.gotoBookmark(b);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(avisos, 1);
    q.deleteRecord();
    EXPECT_FALSE(q.bookmarkValid(b));
    EXPECT_THROW(q.gotoBookmark(b), DbError);
}

// setSql closes the query. Parameters whose names still appear in the new text keep their values,
// and the rest are dropped.
TEST_P(BdTest, CambiarElSqlConservaLosParametrosQueSiguen)
{
    Query q(&bd());
    q.setSql("SELECT ID FROM T WHERE ID >= :DESDE AND NOMBRE <> :FUERA");
    q.paramByName("DESDE").setValue(2);
    q.paramByName("FUERA").setValue("dos");
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.setSql("SELECT ID FROM T WHERE ID >= :DESDE ORDER BY ID");
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.paramByName("DESDE").asInteger(), 2);
    EXPECT_THROW(q.paramByName("FUERA"), DbError);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
}
