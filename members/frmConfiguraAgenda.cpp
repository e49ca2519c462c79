/*
 * Builds the agenda settings form on TfrmHijoM over the AGENDA_CONFIGURACION query. The day check
 * boxes and hour combos bind to their fields directly, while the two minute spin boxes are synced
 * by hand. Editing a spin box writes its value into the record, while every data set change,
 * record change or scroll reloads both boxes through muestraMinutos. cargando_ stops that reload
 * from being written back as an edit. Saving checks the hour range, and an open agenda is asked to
 * reload afterwards.
 */
#include "members/frmConfiguraAgenda.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/AjustesAgenda.h"
#include "members/frmAgenda.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kSelect = "select * from AGENDA_CONFIGURACION";
// The WHERE matches on :OLD_CODIGO, and CODIGO itself is never set by the update.
const char *const kModify =
    "UPDATE AGENDA_CONFIGURACION SET LUNES = :LUNES, MARTES = :MARTES, MIERCOLES = :MIERCOLES, JUEVES = :JUEVES, "
    "VIERNES = :VIERNES, SABADO = :SABADO, DOMINGO = :DOMINGO, HORAINICIO = :HORAINICIO, HORAFIN = :HORAFIN, "
    "INTERVALO = :INTERVALO, INTERVALO_CITAS = :INTERVALO_CITAS WHERE CODIGO = :OLD_CODIGO";
// kDias and kNombres are parallel: index i pairs a field with its label, from Monday at 0 to
// Sunday at 6.
const char *const kDias[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
const char *const kNombres[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
}  // namespace

TfrmConfiguraAgenda::TfrmConfiguraAgenda(QWidget *owner) : TfrmHijoM(owner)
{
    setObjectName(QStringLiteral("frmConfiguraAgenda"));
    setWindowTitle(QStringLiteral("Configuración de la Agenda"));
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        a->setVisible(false);
    qryDatos.setSql(QLatin1String(kSelect));
    updDatos.setModifySql(QLatin1String(kModify));
    qryDatos.setUpdateObject(&updDatos);

    auto *raiz = new QVBoxLayout(Panel3);
    auto *dias = new QGroupBox(QStringLiteral("Dias laborables"), Panel3);
    auto *g = new QGridLayout(dias);
    for (int i = 0; i < 7; ++i) {
        auto *c = new ui::DbCheckBox(&dsDatos, QLatin1String(kDias[i]), QString::fromUtf8(kNombres[i]), dias);
        c->setObjectName(QStringLiteral("ch") + QString::fromUtf8(kNombres[i]).left(3));
        chDias.append(c);
        // Four check boxes go in each row: for example i = 5 (Sábado) lands in row 5/4 = 1, column
        // 5%4 = 1.
        g->addWidget(c, i / 4, i % 4);
    }
    raiz->addWidget(dias);

    auto *horarios = new QGroupBox(QStringLiteral("Horarios"), Panel3);
    auto *f = new QFormLayout(horarios);
    auto lista = [&](const char *nombre, const char *campo) {
        auto *c = new ui::DbComboBox(&dsDatos, QLatin1String(campo), horarios);
        c->setObjectName(QLatin1String(nombre));
        c->setEntries(HorasAgenda());
        c->setMaxVisibleItems(16);
        return c;
    };
    cbHoraInicio = lista("cbHoraInicio", "HORAINICIO");
    cbHoraFin = lista("cbHoraFin", "HORAFIN");
    auto minutos = [&](const char *nombre, const char *campo) {
        auto *s = new QSpinBox(horarios);
        s->setObjectName(QLatin1String(nombre));
        // A stored value outside 5 to 180 is clamped by QSpinBox when shown.
        s->setRange(5, 180);
        connect(s, &QSpinBox::valueChanged, this, [this, campo](int v) {
            // Skipped while muestraMinutos is loading values, or when there is no record, so that
            // showing a row never puts it into edit.
            if (cargando_ || !qryDatos.isOpen() || qryDatos.isEmpty())
                return;
            // Only a browsing dataset is put into edit; one already inserting or editing keeps its
            // state.
            if (qryDatos.state() == db::DatasetState::Browse)
                qryDatos.edit();
            qryDatos.fieldByName(QLatin1String(campo)).setValue(v);
        });
        return s;
    };
    edIntervaloCitas = minutos("edIntervaloCitas", "INTERVALO_CITAS");
    edIntervalo = minutos("edIntervalo", "INTERVALO");
    f->addRow(QStringLiteral("Hora inicio de trabajo"), cbHoraInicio);
    f->addRow(QStringLiteral("Hora Fin de trabajo"), cbHoraFin);
    f->addRow(QStringLiteral("Tiempo de duración por consulta ( en minutos )"), edIntervaloCitas);
    f->addRow(QStringLiteral("Mostrar el tiempo en la agenda ( en minutos )"), edIntervalo);
    raiz->addWidget(horarios);
    raiz->addStretch();

    // Each of these events can bring a different row or value, so each refreshes the spin boxes.
    qryDatos.dataSetChanged.add([this](db::Query &) { muestraMinutos(); });
    qryDatos.recordChanged.add([this](db::Query &, db::Field *) { muestraMinutos(); });
    qryDatos.scrolled.add([this](db::Query &) { muestraMinutos(); });
    resize(520, 400);
}

void TfrmConfiguraAgenda::muestraMinutos()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    cargando_ = true;
    edIntervaloCitas->setValue(qryDatos.fieldByName(QStringLiteral("INTERVALO_CITAS")).asInteger());
    edIntervalo->setValue(qryDatos.fieldByName(QStringLiteral("INTERVALO")).asInteger());
    cargando_ = false;
}

void TfrmConfiguraAgenda::bPostClick()
{
    // The check takes the combo indexes, positions in the HorasAgenda list, rather than the stored
    // texts. A non-empty result is the message that blocks the save.
    const QString error = CompruebaHorarioAgenda(cbHoraInicio->currentIndex(), cbHoraFin->currentIndex());
    if (!error.isEmpty())
        MuestraMensaje(error, mtError, mbOK);
    else
        TfrmHijoM::bPostClick();
    // This runs whether or not the save went ahead, so an open agenda reloads even after a refused
    // check.
    if (TfrmAgenda *agenda = AgendaAbierta())
        agenda->abrirAgenda();
}

void MostrarConfiguraAgenda()
{
    AbreVentanaModal<TfrmConfiguraAgenda>([](TfrmConfiguraAgenda &w) { w.qryDatos.open(); });
}
