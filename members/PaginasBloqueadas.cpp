/*
 * Holds a tab widget on its page while the query is not browsing, by switching back inside the
 * currentChanged handler. muestra moves pages with porPrograma_ set, so the handler lets them
 * through.
 */
#include "members/PaginasBloqueadas.h"

#include <QTabWidget>

#include "platform/db/Query.h"

PaginasBloqueadas::PaginasBloqueadas(QTabWidget *paginas, db::Query *consulta)
    : QObject(paginas), paginas_(paginas), consulta_(consulta), actual_(paginas->currentIndex())
{
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == actual_ || porPrograma_)
            return;
        if (consulta_->state() != db::DatasetState::Browse) {
            muestra(actual_);
            return;
        }
        actual_ = i;
    });
}

void PaginasBloqueadas::muestra(int pagina)
{
    // setCurrentIndex emits currentChanged straight away, so the flag must be set first.
    porPrograma_ = true;
    paginas_->setCurrentIndex(pagina);
    porPrograma_ = false;
    actual_ = pagina;
}
