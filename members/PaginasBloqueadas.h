#pragma once
// Tabs that change only while a query is browsing: a person's click on another tab while
// the query is being edited is undone. The window's own changes go through muestra().
#include <QObject>

class QTabWidget;
namespace db {
class Query;
}

class PaginasBloqueadas : public QObject {
public:
    PaginasBloqueadas(QTabWidget *paginas, db::Query *consulta);
    void muestra(int pagina);

private:
    QTabWidget *paginas_;
    db::Query *consulta_;
    int actual_;
    bool porPrograma_ = false;
};
