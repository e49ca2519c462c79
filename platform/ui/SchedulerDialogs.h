#pragma once
// The scheduler's dialogs: the appointment editor, the go-to-date dialog and the question
// asked on one occurrence of a series. Each is run through ui::runModal.
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QTime>

#include "platform/ui/Appointment.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace ui {

class DateEdit;

// A time of day as typed: "09:00", "9:00", "0900", "9.30" or "9" (hours and minutes, 00:00 to
// 23:59); anything else is no time (invalid).
QTime parseTypedTime(const QString &text);

// An appointment's time, typed whole over what it shows: typing "09:00" over the selected
// "10:30" gives 09:00 (a spin box of sections would take the keys one by one, and can end
// on another time). Shown "HH:mm"; a text that is no time is refused by check().
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget *parent = nullptr);
    // The time shown: invalid when empty or no time.
    QTime time() const { return parseTypedTime(text()); }
    void setTime(const QTime &time);
    // A time. Otherwise shows "«…» no es una hora válida en «caption»" (an error), puts the
    // focus on the edit and returns false.
    bool check();

signals:
    // The time shown changed to another time (typed whole or set).
    void timeChanged(const QTime &time);

private:
    QTime last_;
};

enum class SchedulerViewType { Day, WorkWeek, Week, Month, Timeline, Year };

// The appointment labels: name and colour (0x00BBGGRR), "Ninguna" (0) first.
QList<QPair<QString, quint32>> appointmentLabels();
QColor labelColor(quint32 bgr);

// The appointment editor ("frmEditorCita").
class EventDialog : public QDialog {
    Q_OBJECT
public:
    explicit EventDialog(QWidget *parent = nullptr);

    // The appointment shown; `recurrence` offers the repetition (not on one occurrence).
    void setAppointment(const Appointment &a, bool recurrence);
    // What the dialog holds now.
    Appointment appointment() const;
    bool isNew() const { return !original_.id.isValid() || original_.id.isNull(); }
    const Appointment &original() const { return original_; }

    // A read-only appointment shows without editing.
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }
    void setModified(bool on) { modified_ = on; }
    bool modified() const { return modified_; }

    QLineEdit *edAsunto;
    QLabel *lblLugar;
    QComboBox *cbLugar;
    DateEdit *edInicio, *edFin;
    TimeEdit *tmInicio, *tmFin;
    QCheckBox *chTodoElDia;
    QComboBox *cbEstado, *cbEtiqueta;
    QPlainTextEdit *edMensaje;
    QGroupBox *gbRepeticion;
    QComboBox *cbRepeticion;  // "Sin repetición", "Diaria", "Semanal", "Mensual", "Anual"
    QSpinBox *spIntervalo;
    QLabel *lblUnidad;
    QStackedWidget *pgRepeticion;
    QList<QCheckBox *> chDias;       // Monday .. Sunday
    QRadioButton *rbDiaMes, *rbDiaSemana;
    QSpinBox *spDiaMes;
    QComboBox *cbOrdinal, *cbDiaSemana, *cbMes;
    QGroupBox *gbFinSerie;  // "Fin de la repetición": its own box, apart from the day choice
    QRadioButton *rbSinFin, *rbVeces, *rbHasta;
    QSpinBox *spVeces;
    DateEdit *edHasta;

protected:
    void accept() override;

private:
    void showRule(const RecurrenceRule &r, const QDateTime &start);
    RecurrenceRule rule() const;
    void updateRepetition();
    void updateAllDay();

    Appointment original_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool loading_ = false;
};

// "Ir a una fecha" ("frmIrAFecha"): a date and the view to show it in.
class GoToDateDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToDateDialog(QWidget *parent = nullptr);
    void set(const QDate &date, SchedulerViewType view);
    QDate date() const;
    SchedulerViewType view() const;

    DateEdit *edFecha;
    QComboBox *cbVista;
};

// The names of the views, in their order ("Diario", "Trabajo Semanal", ...).
QStringList schedulerViewNames();

// Asked on one occurrence of a series ("frmRepeticion"): 1 this occurrence, 2 the whole
// series, 0 cancelled.
int askOccurrenceOrSeries(QWidget *parent, const QString &caption, bool forDelete);

}  // namespace ui
