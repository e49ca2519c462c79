/*
 * Builds the scheduler's dialogs: the appointment editor, the go-to-date dialog and the question
 * of whether to act on one occurrence or on the whole series, plus small helpers for typed times,
 * label colours and view names. EventDialog::setAppointment fills every control while loading_ is
 * set, so the change signals it fires do not count as edits. appointment() and rule() read the
 * controls back, and accept() refuses contradictory input before the dialog closes. A caller
 * therefore calls setAppointment, runs the dialog and, once it is accepted, reads appointment().
 * Label colours are passed around as quint32 values with red in the low byte.
 */
#include "platform/ui/SchedulerDialogs.h"

#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/ui/Interaction.h"

namespace ui {

namespace {

// Monday first: entry i is Qt weekday i + 1, which the day check boxes and cbDiaSemana rely on.
const char *const kDias[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
const char *const kMeses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                              "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Renames and relabels one standard button of the box, so the box must already hold that button.
QPushButton *button(QDialogButtonBox *box, QDialogButtonBox::StandardButton which, const char *name, const char *text)
{
    QPushButton *b = box->button(which);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(text));
    return b;
}

// A 14-pixel square with a grey outline; the outline's far corner is 13 so it stays inside the
// pixmap. A colour of 0, as used by "Ninguna", paints white.
QIcon swatch(quint32 bgr)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0x70, 0x70, 0x70));
    g.setBrush(bgr ? labelColor(bgr) : QColor(Qt::white));
    g.drawRect(0, 0, 13, 13);
    return QIcon(p);
}

// Every date field gets the same fixed width, so the start, end and until rows line up.
DateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *d = new DateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setFixedWidth(130);
    return d;
}

// "Aceptar" and "Cancelar" at the foot of a dialog.
void addOkCancel(QDialog *d, QBoxLayout *layout)
{
    // The same accept logic serves EventDialog, GoToDateDialog and the occurrence question.
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    button(botones, QDialogButtonBox::Ok, "bAceptar", "&Aceptar");
    button(botones, QDialogButtonBox::Cancel, "bCancelar", "&Cancelar");
    // A date that is no date, or none, is refused before the dialog is accepted.
    QObject::connect(botones, &QDialogButtonBox::accepted, d, [d] {
        // Only date fields visible in the dialog and enabled are checked. A disabled parent also
        // disables its children, so edHasta inside a disabled gbFinSerie, or any field in a hidden
        // repetition group, never blocks Aceptar. The first refusal returns and keeps the dialog
        // open.
        for (DateEdit *e : d->findChildren<DateEdit *>())
            if (e->isVisibleTo(d) && e->isEnabled() && !e->check(true))
                return;
        d->accept();
    });
    QObject::connect(botones, &QDialogButtonBox::rejected, d, &QDialog::reject);
    layout->addWidget(botones);
}

void tell(const QString &text)
{
    // The message is handed to showMessage together with a fallback that opens a message box.
    const MessageRequest r{text, 1, 4};
    showMessage(r, [&] { return messageBox(r); });
}

}  // namespace

// Accepts one or two hour digits with optional minutes, separated by ':' or '.' or by nothing. "9"
// gives 09:00, "9.30" gives 09:30, and "930" gives 09:30 because the two-digit hour "93" leaves
// one minute digit and the regex backtracks. "25", "12:5" and empty text give an invalid QTime.
QTime parseTypedTime(const QString &text)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})(?:[:.]?(\\d{2}))?$"));
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const int horas = m.captured(1).toInt();
    const int minutos = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    return horas < 24 && minutos < 60 ? QTime(horas, minutos) : QTime();
}

// Five characters fit "HH:mm". The width comes from a slightly wider sample plus 16 pixels of
// frame.
TimeEdit::TimeEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(5);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    // timeChanged fires only when the text parses and differs from the last emitted time. Partial
    // or invalid text emits nothing, and retyping the same time does not repeat the signal.
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QTime t = time();
        if (t.isValid() && t != last_) {
            last_ = t;
            emit timeChanged(t);
        }
    });
    // Shown in its one form once the person leaves it ("9" reads "09:00").
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QTime t = time();
        if (t.isValid())
            setText(t.toString(QStringLiteral("HH:mm")));
    });
}

// An invalid time clears the field. setText still fires textChanged, which is why setAppointment
// guards its edits with loading_.
void TimeEdit::setTime(const QTime &time)
{
    setText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
}

// Refuses with a message quoting the trimmed text and the field's caption.
bool TimeEdit::check()
{
    if (time().isValid())
        return true;
    refuse(this, QStringLiteral("«%1» no es una hora válida en «%2»").arg(text().trimmed(), captionOf(this)));
    return false;
}

// Index 0, "Ninguna" with colour 0, stands for no label. setAppointment falls back to it when a
// colour is not in this list.
QList<QPair<QString, quint32>> appointmentLabels()
{
    return {{QStringLiteral("Ninguna"), 0},
            {QStringLiteral("Importante"), 0x8080FF},
            {QStringLiteral("Negocios"), 0xFFA080},
            {QStringLiteral("Personal"), 0x80E0A0},
            {QStringLiteral("Vacaciones"), 0xD8D8D8},
            {QStringLiteral("Debe asistir"), 0x80C0FF},
            {QStringLiteral("Necesita preparación"), 0xE0E080},
            {QStringLiteral("Cumpleaños"), 0xE0A0C0},
            {QStringLiteral("Aniversario"), 0xA0D0E0},
            {QStringLiteral("Llamada telefónica"), 0x80E0FF}};
}

// The low byte is red, the next is green and the third is blue: 0x123456 gives red 0x56, green
// 0x34 and blue 0x12. The top byte is ignored.
QColor labelColor(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The order must match SchedulerViewType, because GoToDateDialog converts between combo index and
// view with plain casts.
QStringList schedulerViewNames()
{
    return {QStringLiteral("Diario"), QStringLiteral("Trabajo Semanal"), QStringLiteral("Semana"),
            QStringLiteral("Mes"), QStringLiteral("Mostrar Tiempo"), QStringLiteral("Anual")};
}

EventDialog::EventDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditorCita"));
    setWindowTitle(QStringLiteral("Cita"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName(QStringLiteral("edAsunto"));
    edAsunto->setMaxLength(200);
    f->addRow(QStringLiteral("A&sunto:"), edAsunto);
    lblLugar = new QLabel(QStringLiteral("&Lugar:"), this);
    lblLugar->setObjectName(QStringLiteral("lblLugar"));
    cbLugar = new QComboBox(this);
    cbLugar->setObjectName(QStringLiteral("cbLugar"));
    cbLugar->setEditable(true);
    cbLugar->setMinimumWidth(320);
    lblLugar->setBuddy(cbLugar);
    f->addRow(lblLugar, cbLugar);

    auto fecha = [this](const char *name) { return dateEdit(this, name); };
    auto hora = [this](const char *name) {
        auto *t = new TimeEdit(this);
        t->setObjectName(QLatin1String(name));
        return t;
    };
    edInicio = fecha("edInicio");
    tmInicio = hora("tmInicio");
    tmInicio->setProperty("caption", QStringLiteral("Hora de inicio"));
    edFin = fecha("edFin");
    tmFin = hora("tmFin");
    tmFin->setProperty("caption", QStringLiteral("Hora de fin"));
    chTodoElDia = new QCheckBox(QStringLiteral("Todo el &día"), this);
    chTodoElDia->setObjectName(QStringLiteral("chTodoElDia"));
    auto *filaInicio = new QHBoxLayout;
    filaInicio->addWidget(edInicio);
    filaInicio->addWidget(tmInicio);
    filaInicio->addSpacing(12);
    filaInicio->addWidget(chTodoElDia);
    filaInicio->addStretch();
    auto etiqueta = [this](const char *texto, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(texto), this);
        l->setBuddy(buddy);
        return l;
    };
    f->addRow(etiqueta("&Inicio:", edInicio), filaInicio);
    auto *filaFin = new QHBoxLayout;
    filaFin->addWidget(edFin);
    filaFin->addWidget(tmFin);
    filaFin->addStretch();
    f->addRow(etiqueta("&Fin:", edFin), filaFin);

    cbEstado = new QComboBox(this);
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    // The busy states fill indexes 0 to 3, which setAppointment clamps a.state into.
    cbEstado->addItems(busyStateNames());
    cbEtiqueta = new QComboBox(this);
    cbEtiqueta->setObjectName(QStringLiteral("cbEtiqueta"));
    for (const auto &l : appointmentLabels())
        cbEtiqueta->addItem(swatch(l.second), l.first, QVariant::fromValue(l.second));
    auto *filaEstado = new QHBoxLayout;
    filaEstado->addWidget(cbEstado);
    filaEstado->addSpacing(12);
    filaEstado->addWidget(etiqueta("Eti&queta:", cbEtiqueta));
    filaEstado->addWidget(cbEtiqueta);
    filaEstado->addStretch();
    f->addRow(etiqueta("&Mostrar como:", cbEstado), filaEstado);
    raiz->addLayout(f);

    edMensaje = new QPlainTextEdit(this);
    edMensaje->setObjectName(QStringLiteral("edMensaje"));
    edMensaje->setMinimumHeight(90);
    raiz->addWidget(etiqueta("M&ensaje:", edMensaje));
    raiz->addWidget(edMensaje, 1);

    gbRepeticion = new QGroupBox(QStringLiteral("Repetición"), this);
    gbRepeticion->setObjectName(QStringLiteral("gbRepeticion"));
    auto *r = new QVBoxLayout(gbRepeticion);
    auto *filaTipo = new QHBoxLayout;
    cbRepeticion = new QComboBox(gbRepeticion);
    cbRepeticion->setObjectName(QStringLiteral("cbRepeticion"));
    // Index 0 means no repetition. Indexes 1 to 4 are RecurrenceRule::Frequency plus one, both in
    // rule() and in setAppointment.
    cbRepeticion->addItems({QStringLiteral("Sin repetición"), QStringLiteral("Diaria"), QStringLiteral("Semanal"),
                            QStringLiteral("Mensual"), QStringLiteral("Anual")});
    spIntervalo = new QSpinBox(gbRepeticion);
    spIntervalo->setObjectName(QStringLiteral("spIntervalo"));
    spIntervalo->setRange(1, 99);
    lblUnidad = new QLabel(gbRepeticion);
    filaTipo->addWidget(cbRepeticion);
    filaTipo->addSpacing(12);
    filaTipo->addWidget(new QLabel(QStringLiteral("cada"), gbRepeticion));
    filaTipo->addWidget(spIntervalo);
    filaTipo->addWidget(lblUnidad);
    filaTipo->addStretch();
    r->addLayout(filaTipo);

    pgRepeticion = new QStackedWidget(gbRepeticion);
    // Page 0 is empty and is shown for no repetition and for daily repetition.
    pgRepeticion->addWidget(new QWidget(pgRepeticion));
    // Each choice of the repetition in a box of its own: the day pair and the end trio are
    // separate sets of radio buttons, and one box showing two of them checked reads as one
    // choice answered twice.
    auto *semana = new QGroupBox(QStringLiteral("Días de la semana"), pgRepeticion);
    semana->setObjectName(QStringLiteral("gbDiasSemana"));
    auto *fs = new QHBoxLayout(semana);
    for (int i = 0; i < 7; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(kDias[i]), semana);
        // Box i stands for weekday i + 1, so chDias[wd.day - 1] in showRule finds the box for a
        // weekday number.
        c->setObjectName(QStringLiteral("chDia%1").arg(i + 1));
        chDias.append(c);
        fs->addWidget(c);
    }
    fs->addStretch();
    pgRepeticion->addWidget(semana);
    auto *mes = new QGroupBox(QStringLiteral("Día de la repetición"), pgRepeticion);
    mes->setObjectName(QStringLiteral("gbDiaRepeticion"));
    auto *fm = new QHBoxLayout(mes);
    rbDiaMes = new QRadioButton(QStringLiteral("El día"), mes);
    rbDiaMes->setObjectName(QStringLiteral("rbDiaMes"));
    spDiaMes = new QSpinBox(mes);
    spDiaMes->setObjectName(QStringLiteral("spDiaMes"));
    // Days 1 to 31 are offered whatever the month. hasOccurrence in accept() catches a series that
    // can never happen.
    spDiaMes->setRange(1, 31);
    rbDiaSemana = new QRadioButton(QStringLiteral("El"), mes);
    rbDiaSemana->setObjectName(QStringLiteral("rbDiaSemana"));
    cbOrdinal = new QComboBox(mes);
    cbOrdinal->setObjectName(QStringLiteral("cbOrdinal"));
    // Index 4, "último", is stored as ordinal -1. Indexes 0 to 3 are stored as ordinals 1 to 4.
    cbOrdinal->addItems({QStringLiteral("primer"), QStringLiteral("segundo"), QStringLiteral("tercer"),
                         QStringLiteral("cuarto"), QStringLiteral("último")});
    cbDiaSemana = new QComboBox(mes);
    cbDiaSemana->setObjectName(QStringLiteral("cbDiaSemana"));
    for (const char *d : kDias)
        cbDiaSemana->addItem(QString::fromUtf8(d).toLower());
    cbMes = new QComboBox(mes);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    for (const char *m : kMeses)
        cbMes->addItem(QStringLiteral("de ") + QString::fromUtf8(m).toLower());
    fm->addWidget(rbDiaMes);
    fm->addWidget(spDiaMes);
    fm->addSpacing(16);
    fm->addWidget(rbDiaSemana);
    fm->addWidget(cbOrdinal);
    fm->addWidget(cbDiaSemana);
    fm->addSpacing(16);
    fm->addWidget(cbMes);
    fm->addStretch();
    pgRepeticion->addWidget(mes);
    r->addWidget(pgRepeticion);

    gbFinSerie = new QGroupBox(QStringLiteral("Fin de la repetición"), gbRepeticion);
    gbFinSerie->setObjectName(QStringLiteral("gbFinSerie"));
    auto *filaFinSerie = new QHBoxLayout(gbFinSerie);
    rbSinFin = new QRadioButton(QStringLiteral("Sin fecha de fin"), gbFinSerie);
    rbSinFin->setObjectName(QStringLiteral("rbSinFin"));
    rbVeces = new QRadioButton(QStringLiteral("Terminar después de"), gbFinSerie);
    rbVeces->setObjectName(QStringLiteral("rbVeces"));
    spVeces = new QSpinBox(gbFinSerie);
    spVeces->setObjectName(QStringLiteral("spVeces"));
    // Ten repetitions is the default when the rule has no count.
    spVeces->setRange(1, RecurrenceRule::kMaxCount);
    spVeces->setValue(10);
    rbHasta = new QRadioButton(QStringLiteral("Terminar el"), gbFinSerie);
    rbHasta->setObjectName(QStringLiteral("rbHasta"));
    edHasta = fecha("edHasta");
    // Moved into gbFinSerie so that disabling the group also disables the date, which in turn
    // exempts it from the date check in addOkCancel.
    edHasta->setParent(gbFinSerie);
    filaFinSerie->addWidget(rbSinFin);
    filaFinSerie->addSpacing(12);
    filaFinSerie->addWidget(rbVeces);
    filaFinSerie->addWidget(spVeces);
    filaFinSerie->addWidget(new QLabel(QStringLiteral("repeticiones"), gbFinSerie));
    filaFinSerie->addSpacing(12);
    filaFinSerie->addWidget(rbHasta);
    filaFinSerie->addWidget(edHasta);
    filaFinSerie->addStretch();
    r->addWidget(gbFinSerie);
    raiz->addWidget(gbRepeticion);

    addOkCancel(this, raiz);

    // The repetition and all-day controls mark the dialog modified through their update functions,
    // not through marca.
    connect(cbRepeticion, &QComboBox::currentIndexChanged, this, [this] { updateRepetition(); });
    connect(chTodoElDia, &QCheckBox::toggled, this, [this] { updateAllDay(); });
    // Marks an edit only outside setAppointment, so loading an appointment leaves modified_ false.
    auto marca = [this] {
        if (!loading_)
            modified_ = true;
    };
    connect(edAsunto, &QLineEdit::textEdited, this, marca);
    connect(cbLugar, &QComboBox::currentTextChanged, this, marca);
    connect(edMensaje, &QPlainTextEdit::textChanged, this, marca);
    connect(edInicio, &DateEdit::dateChanged, this, marca);
    connect(tmInicio, &TimeEdit::timeChanged, this, marca);
    connect(edFin, &DateEdit::dateChanged, this, marca);
    connect(tmFin, &TimeEdit::timeChanged, this, marca);
    resize(720, 560);
}

void EventDialog::setAppointment(const Appointment &a, bool recurrence)
{
    loading_ = true;
    original_ = a;
    edAsunto->setText(a.caption);
    cbLugar->setEditText(a.location);
    chTodoElDia->setChecked(a.allDay());
    edInicio->setDate(a.start.date());
    tmInicio->setTime(a.start.time());
    // An all-day appointment's finish is the next midnight, so the end field shows the day before
    // it. A start of 5 March 00:00 with a finish of 6 March 00:00 shows an end date of 5 March. A
    // finish not after the start is shown as stored.
    const QDateTime fin = a.allDay() && a.finish > a.start ? a.finish.addDays(-1) : a.finish;
    edFin->setDate(fin.date());
    tmFin->setTime(fin.time());
    // Out-of-range states show as the nearest of the four entries.
    cbEstado->setCurrentIndex(qBound(0, a.state, 3));
    int etiqueta = 0;
    const auto labels = appointmentLabels();
    // The last label with a matching colour wins. Colour 0 matches "Ninguna".
    for (int i = 0; i < labels.size(); ++i)
        if (labels[i].second == a.labelColor)
            etiqueta = i;
    // A non-zero colour not in the list is added as an extra "Otra" entry, so saving the dialog
    // keeps that colour unchanged.
    if (a.labelColor && etiqueta == 0) {
        cbEtiqueta->addItem(swatch(a.labelColor), QStringLiteral("Otra"), QVariant::fromValue(a.labelColor));
        etiqueta = cbEtiqueta->count() - 1;
    }
    cbEtiqueta->setCurrentIndex(etiqueta);
    edMensaje->setPlainText(a.message);
    gbRepeticion->setVisible(recurrence);
    RecurrenceRule r;
    bool repite = false;
    if (a.type == AppointmentType::Pattern && !a.recurrence.isEmpty()) {
        r = RecurrenceRule::parse(a.recurrence);
        repite = true;
    } else {
        // With no rule, the weekly page starts with the start date's weekday ticked.
        r.byDay = {{0, a.start.date().dayOfWeek()}};
    }
    showRule(r, a.start);
    cbRepeticion->setCurrentIndex(repite ? int(r.frequency) + 1 : 0);
    // Called directly because setCurrentIndex does not signal when the index is unchanged.
    // loading_ is still set, so these calls do not mark the dialog modified.
    updateRepetition();
    updateAllDay();
    loading_ = false;
    // Cleared last, after every signal the loading triggered has run.
    modified_ = false;
    edAsunto->setFocus();
}

void EventDialog::showRule(const RecurrenceRule &r, const QDateTime &start)
{
    spIntervalo->setValue(r.interval);
    for (int i = 0; i < 7; ++i)
        chDias[i]->setChecked(false);
    // The first byDay entry decides between the "El día N" and the "El primer lunes" form of a
    // monthly or yearly rule.
    const bool ordinal = !r.byDay.isEmpty() && r.byDay.first().ordinal != 0;
    for (const auto &wd : r.byDay)
        if (wd.ordinal == 0)
            chDias[wd.day - 1]->setChecked(true);
    rbDiaSemana->setChecked(ordinal);
    rbDiaMes->setChecked(!ordinal);
    // Without a month day in the rule, the start date's day is shown.
    spDiaMes->setValue(r.byMonthDay.isEmpty() ? start.date().day() : qBound(1, r.byMonthDay.first(), 31));
    if (ordinal) {
        const int o = r.byDay.first().ordinal;
        // Any negative ordinal shows as "último". Positive ordinals are clamped to "primer"
        // through "cuarto".
        cbOrdinal->setCurrentIndex(o < 0 ? 4 : qBound(0, o - 1, 3));
        cbDiaSemana->setCurrentIndex(r.byDay.first().day - 1);
    } else {
        // With no ordinal rule, the start date suggests one. Day 15 gives (15 − 1) / 7 = 2,
        // "tercer". Day 29 gives 4, which is clamped to 3, "cuarto".
        cbOrdinal->setCurrentIndex(qBound(0, (start.date().day() - 1) / 7, 3));
        cbDiaSemana->setCurrentIndex(start.date().dayOfWeek() - 1);
    }
    cbMes->setCurrentIndex((r.byMonth.isEmpty() ? start.date().month() : r.byMonth.first()) - 1);
    // A count takes precedence over an until date when a rule has both.
    rbVeces->setChecked(r.count > 0);
    rbHasta->setChecked(r.count <= 0 && r.until.isValid());
    rbSinFin->setChecked(r.endless());
    if (r.count > 0)
        spVeces->setValue(r.count);
    // Without an until date, three months after the start is offered.
    edHasta->setDate(r.until.isValid() ? r.until.date() : start.date().addMonths(3));
}

RecurrenceRule EventDialog::rule() const
{
    RecurrenceRule r;
    // Index 0 would also map to the first frequency. appointment() and accept() only use the rule
    // when the appointment is a pattern.
    r.frequency = RecurrenceRule::Frequency(qMax(0, cbRepeticion->currentIndex() - 1));
    r.interval = spIntervalo->value();
    if (r.frequency == RecurrenceRule::Weekly) {
        for (int i = 0; i < 7; ++i)
            if (chDias[i]->isChecked())
                r.byDay.append({0, i + 1});
    } else if (r.frequency == RecurrenceRule::Monthly || r.frequency == RecurrenceRule::Yearly) {
        // Monthly and yearly rules store either one ordinal weekday or one month day, never both.
        if (rbDiaSemana->isChecked())
            r.byDay = {{cbOrdinal->currentIndex() == 4 ? -1 : cbOrdinal->currentIndex() + 1, cbDiaSemana->currentIndex() + 1}};
        else
            r.byMonthDay = {spDiaMes->value()};
        if (r.frequency == RecurrenceRule::Yearly)
            r.byMonth = {cbMes->currentIndex() + 1};
    }
    if (rbVeces->isChecked())
        r.count = spVeces->value();
    else if (rbHasta->isChecked())
        r.until = QDateTime(edHasta->date(), QTime(23, 59, 59));
    return r;
}

Appointment EventDialog::appointment() const
{
    // Starts from the loaded appointment, so fields the dialog does not show are kept.
    Appointment a = original_;
    a.caption = edAsunto->text();
    a.location = cbLugar->currentText();
    a.setAllDay(chTodoElDia->isChecked());
    if (a.allDay()) {
        // All-day appointments run from midnight of the start day to midnight after the end day,
        // mirroring the display in setAppointment.
        a.start = QDateTime(edInicio->date(), QTime(0, 0));
        a.finish = QDateTime(edFin->date().addDays(1), QTime(0, 0));
    } else {
        // Seconds are dropped, since the time fields only hold hours and minutes.
        a.start = QDateTime(edInicio->date(), QTime(tmInicio->time().hour(), tmInicio->time().minute()));
        a.finish = QDateTime(edFin->date(), QTime(tmFin->time().hour(), tmFin->time().minute()));
    }
    a.state = cbEstado->currentIndex();
    a.labelColor = cbEtiqueta->currentData().value<quint32>();
    a.message = edMensaje->toPlainText();
    // The type and rule change only when the repetition group is shown and the appointment is not
    // a single occurrence. Otherwise original_'s type and recurrence stay as they were.
    if (gbRepeticion->isVisibleTo(const_cast<EventDialog *>(this)) && !a.isOccurrence()) {
        if (cbRepeticion->currentIndex() > 0) {
            a.type = AppointmentType::Pattern;
            a.recurrence = rule().toString();
        } else {
            a.type = AppointmentType::Single;
            a.recurrence.clear();
        }
    }
    return a;
}

void EventDialog::setReadOnly(bool on)
{
    readOnly_ = on;
    // The message stays enabled but read-only, so its text can still be scrolled and selected.
    for (QWidget *w : std::initializer_list<QWidget *>{edAsunto, cbLugar, edInicio, tmInicio, edFin, tmFin, chTodoElDia,
                                                       cbEstado, cbEtiqueta, gbRepeticion})
        w->setEnabled(!on);
    edMensaje->setReadOnly(on);
}

void EventDialog::accept()
{
    // A read-only dialog closes without any checks.
    if (!readOnly_) {
        // Time fields are checked only when they are shown, that is, when the appointment is not
        // all day.
        if (!chTodoElDia->isChecked() && (!tmInicio->check() || !tmFin->check()))
            return;
        const Appointment a = appointment();
        // An all-day appointment ends at the next midnight: an end day before the start
        // would meet the start exactly.
        if (a.finish < a.start || (a.allDay() && a.finish <= a.start)) {
            tell(QStringLiteral("La fecha de fin no puede ser anterior a la de inicio."));
            return;
        }
        // A weekly series with no ticked day is refused here, before hasOccurrence is asked about
        // it.
        if (a.type == AppointmentType::Pattern && rule().frequency == RecurrenceRule::Weekly && rule().byDay.isEmpty()) {
            tell(QStringLiteral("Marque algún día de la semana para la repetición."));
            return;
        }
        // A series that never occurs ("el día 31 de febrero") would be searched to year 9999
        // on every view, and the clerk would never see it.
        if (a.type == AppointmentType::Pattern && !hasOccurrence(rule(), a.start)) {
            tell(QStringLiteral("La repetición «%1» no da ninguna fecha.").arg(rule().describe()));
            return;
        }
    }
    QDialog::accept();
}

void EventDialog::updateRepetition()
{
    // Indexed by the cbRepeticion index, so index 0, no repetition, shows no unit.
    static const char *const unidades[] = {"", "días", "semanas", "meses", "años"};
    const int t = cbRepeticion->currentIndex();
    lblUnidad->setText(QString::fromUtf8(unidades[t]));
    spIntervalo->setEnabled(t > 0);
    // Weekly (2) shows the weekday page, monthly and yearly (3 and 4) share the day page, and the
    // rest show the empty page.
    pgRepeticion->setCurrentIndex(t == 2 ? 1 : (t >= 3 ? 2 : 0));
    // The month choice applies only to yearly rules.
    cbMes->setVisible(t == 4);
    // Disabling the end group also disables edHasta, so its date is neither checked nor required.
    gbFinSerie->setEnabled(t > 0);
    if (!loading_)
        modified_ = true;
}

void EventDialog::updateAllDay()
{
    // Hidden time fields are skipped by the checks in accept(), and appointment() ignores their
    // values.
    tmInicio->setVisible(!chTodoElDia->isChecked());
    tmFin->setVisible(!chTodoElDia->isChecked());
    if (!loading_)
        modified_ = true;
}

GoToDateDialog::GoToDateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIrAFecha"));
    setWindowTitle(QStringLiteral("Ir a una fecha"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edFecha = dateEdit(this, "edFecha");
    cbVista = new QComboBox(this);
    cbVista->setObjectName(QStringLiteral("cbVista"));
    cbVista->addItems(schedulerViewNames());
    f->addRow(QStringLiteral("&Fecha:"), edFecha);
    f->addRow(QStringLiteral("&Mostrar en:"), cbVista);
    setMinimumWidth(320);
    raiz->addLayout(f);
    addOkCancel(this, raiz);
}

void GoToDateDialog::set(const QDate &date, SchedulerViewType view)
{
    edFecha->setDate(date);
    // The view's enum value is used as the combo index, in schedulerViewNames order.
    cbVista->setCurrentIndex(int(view));
}

QDate GoToDateDialog::date() const { return edFecha->date(); }
SchedulerViewType GoToDateDialog::view() const { return SchedulerViewType(cbVista->currentIndex()); }

// Returns 0 when cancelled, 1 for this occurrence only and 2 for the whole series. The occurrence
// is preselected.
int askOccurrenceOrSeries(QWidget *parent, const QString &caption, bool forDelete)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("frmRepeticion"));
    d.setWindowTitle(forDelete ? QStringLiteral("Eliminar una cita periódica") : QStringLiteral("Abrir una cita periódica"));
    auto *raiz = new QVBoxLayout(&d);
    auto *texto = new QLabel(QStringLiteral("«%1» es una cita periódica. ¿Qué desea %2?")
                                 .arg(caption, forDelete ? QStringLiteral("eliminar") : QStringLiteral("abrir")),
                             &d);
    texto->setWordWrap(true);
    texto->setMinimumWidth(360);
    raiz->addWidget(texto);
    auto *una = new QRadioButton(forDelete ? QStringLiteral("Eliminar solo esta repetición")
                                           : QStringLiteral("Abrir solo esta repetición"),
                                 &d);
    una->setObjectName(QStringLiteral("rbEsta"));
    una->setChecked(true);
    auto *serie = new QRadioButton(forDelete ? QStringLiteral("Eliminar la serie") : QStringLiteral("Abrir la serie"), &d);
    serie->setObjectName(QStringLiteral("rbSerie"));
    raiz->addWidget(una);
    raiz->addWidget(serie);
    addOkCancel(&d, raiz);
    // The dialog lives on the stack, so its radio buttons are read before it is destroyed on
    // return.
    if (runModal(d) != QDialog::Accepted)
        return 0;
    return una->isChecked() ? 1 : 2;
}

}  // namespace ui
