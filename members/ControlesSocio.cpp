/*
 * Builds the widget groups of the members window over a data source. Each Crea… function makes a
 * group box or page, binds its edits to the member's columns, gives its buttons object names, lays
 * the rows out with Fila, and returns the pieces in a plain struct for the window to connect.
 * CampoSocio and FechaSocio are the edit makers the groups share; they wrap CampoFicha and
 * FechaFicha. MuestraFotoSocio and AjustaGruposSocio change widgets after they are built. The
 * first fills or hides the photo label. The second fits the account edits to the IBAN's country
 * and can run on every change without stacking validators.
 */
#include "members/ControlesSocio.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "members/ControlesFicha.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RichTextEditor.h"

// Every member text edit made here shows what is typed in upper case.
ui::DbEdit *CampoSocio(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho)
{
    auto *e = CampoFicha(ds, campo, padre, ancho);
    e->setUpperCase(true);
    return e;
}

// Every member date edit is 120 pixels wide. The field name arrives as a C string and is read as
// Latin-1.
ui::DbDateEdit *FechaSocio(ui::DataSource *ds, const char *campo, QWidget *padre)
{
    return FechaFicha(ds, QLatin1String(campo), padre, 120);
}

GeneralesSocio CreaGeneralesSocio(ui::DataSource *ds, ui::DataSource *tipos, ui::DataSource *categorias, QWidget *padre)
{
    GeneralesSocio g;
    auto *generales = new QGroupBox(QStringLiteral("Datos generales"), padre);
    // Num.Socio is 100 pixels wide and takes at most nine characters.
    g.codigo = CampoSocio(ds, QStringLiteral("CODIGOSOCIO"), generales, 100);
    g.codigo->setMaxLength(9);
    g.fechaAlta = FechaSocio(ds, "FECHAALTA", generales);
    g.apeynom = CampoSocio(ds, QStringLiteral("APEYNOM"), generales);
    g.nombreComercial = CampoSocio(ds, QStringLiteral("NOMBRE_COMERCIAL"), generales);
    g.nif = CampoSocio(ds, QStringLiteral("NIF"), generales, 130);
    g.bLetra = new QPushButton(QStringLiteral("Letra"), generales);
    g.bLetra->setObjectName(QStringLiteral("bLetra"));
    g.fechaNacimiento = FechaSocio(ds, "FECHANACIMIENTO", generales);
    g.contacto = CampoSocio(ds, QStringLiteral("CONTACTO"), generales);
    // The type and category combos are bound to CODTIPOSOCIO and CODTIPO_CATEGORIA over the
    // `tipos` and `categorias` sources. They, the shares and the fee are left out of
    // GeneralesSocio, so only their object names identify them.
    auto *cbTipo = new ui::DbLookupCombo(ds, QStringLiteral("CODTIPOSOCIO"), tipos, QStringLiteral("CODIGO"),
                                         QStringLiteral("DESCRIPCION"), generales);
    cbTipo->setObjectName(QStringLiteral("cbTipoSocio"));
    g.bTipos = BotonCampo("bTipos", "Tipos de socio de la asociación", generales);
    auto *cbCategoria = new ui::DbLookupCombo(ds, QStringLiteral("CODTIPO_CATEGORIA"), categorias,
                                              QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), generales);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    g.bCategorias = BotonCampo("bCategorias", "Categorías de los socios", generales);
    auto *edAcciones = new ui::DbNumberEdit(ds, QStringLiteral("ACCIONES"), generales);
    edAcciones->setObjectName(QStringLiteral("edACCIONES"));
    edAcciones->setFixedWidth(90);
    auto *edCuota = new ui::DbNumberEdit(ds, QStringLiteral("EUROCUOTA"), generales);
    edCuota->setObjectName(QStringLiteral("edEUROCUOTA"));
    edCuota->setFixedWidth(110);
    edCuota->setRange(0, std::numeric_limits<double>::infinity());  // a fee is never negative
    auto *vg = new QVBoxLayout(generales);
    // Each Fila call is one line of the box. An empty label puts a widget right after the one
    // before it, as with Letra beside the NIF.
    vg->addLayout(Fila({{"Num.Socio", g.codigo}, {"Fecha Alta", g.fechaAlta}}));
    vg->addLayout(Fila({{"Apellidos y Nombre", g.apeynom}}));
    vg->addLayout(Fila({{"Nombre comercial", g.nombreComercial}}));
    vg->addLayout(Fila({{"Nif", g.nif}, {"", g.bLetra}, {"Fecha nacimiento", g.fechaNacimiento}}));
    vg->addLayout(Fila({{"Persona de contacto", g.contacto}}));
    vg->addLayout(Fila({{"Tipo de Socio", cbTipo}, {"", g.bTipos}}));
    vg->addLayout(Fila({{"Categoria del socio", cbCategoria}, {"", g.bCategorias}}));
    vg->addLayout(Fila({{"Número de acciones", edAcciones}, {"Cuota", edCuota}}));
    g.grupo = generales;
    return g;
}

ContactoSocio CreaContactoSocio(ui::DataSource *ds, QWidget *padre)
{
    ContactoSocio c;
    auto *contacto = new QGroupBox(QStringLiteral("Datos de contacto"), padre);
    c.tel = CampoSocio(ds, QStringLiteral("TEL"), contacto);
    // The mobile edit is bound to the FAX column and is 140 pixels wide.
    c.movil = CampoSocio(ds, QStringLiteral("FAX"), contacto, 140);
    // The e-mail edit is made without CampoSocio, so it keeps the case of what is typed.
    c.mail = new ui::DbEdit(ds, QStringLiteral("MAIL"), contacto);
    c.mail->setObjectName(QStringLiteral("edMAIL"));
    c.bMovil = BotonCampo("bMovil", "Enviar un mensaje al móvil", contacto, "Mensaje");
    c.bMail = BotonCampo("bMail", "Escribir un correo electrónico", contacto, "Correo");
    auto *vc = new QVBoxLayout(contacto);
    vc->addLayout(Fila({{"Teléfono", c.tel}, {"Móvil", c.movil}, {"", c.bMovil}}));
    vc->addLayout(Fila({{"E-mail", c.mail}, {"", c.bMail}}));
    c.grupo = contacto;
    return c;
}

CuentaSocio CreaCuentaSocio(ui::DataSource *ds, QWidget *padre)
{
    CuentaSocio c;
    auto *domiciliacion = new QGroupBox(QStringLiteral("Domiciliación"), padre);
    auto *formato = new QGroupBox(QStringLiteral("Cuenta bancaria formato IBAN"), domiciliacion);
    // Each account group is an upper-case edit of `largo` characters, with a width derived from
    // it: 24 + 4 × 10 = 64 pixels for the four-character groups, and 24 + 10 × 10 = 124 for the
    // last.
    auto grupo = [&](const char *campo, int largo) {
        auto *e = CampoSocio(ds, QLatin1String(campo), formato, 24 + largo * 10);
        e->setMaxLength(largo);
        return e;
    };
    // The six groups go left to right in this order, followed by the calculator button and a
    // stretch so they keep their widths. cuenta3's limit of ten matches what AjustaGruposSocio
    // sets.
    c.iban = grupo("IBAN", 4);
    c.banco = grupo("BANCO", 4);
    c.sucursal = grupo("SUCURSAL", 4);
    c.cuenta1 = grupo("CUENTA1", 4);
    c.cuenta2 = grupo("CUENTA2", 4);
    c.cuenta3 = grupo("CUENTA3", 10);
    c.bCalcula = BotonCampo("bCalculaIban", "Calcular el IBAN a partir de un número de cuenta (ccc)", formato);
    auto *hg = new QHBoxLayout(formato);
    for (QWidget *w : std::initializer_list<QWidget *>{c.iban, c.banco, c.sucursal, c.cuenta1, c.cuenta2, c.cuenta3, c.bCalcula})
        hg->addWidget(w);
    hg->addStretch();
    (new QVBoxLayout(domiciliacion))->addWidget(formato);
    c.grupo = domiciliacion;
    return c;
}

DireccionSocio CreaDireccionSocio(ui::DataSource *ds, const char *titulo, const char *prefijo,
                                  const char *sufijoBotones, QWidget *padre)
{
    DireccionSocio d;
    auto *g = new QGroupBox(QString::fromUtf8(titulo), padre);
    d.grupo = g;
    // Every field takes the prefix in front: with "DOMI_", c("CP") binds DOMI_CP; with "", it
    // binds plain CP.
    auto c = [&](const char *campo, int ancho = 0) {
        return CampoSocio(ds, QLatin1String(prefijo) + QLatin1String(campo), g, ancho);
    };
    d.sigla = c("DIRSIGLA", 45);
    d.via = c("DIR");
    d.numero = c("DIRNUM", 60);
    d.piso = c("DIRPISO", 48);
    d.puerta = c("DIRLETRA", 48);
    d.pob = c("POB");
    d.cp = c("CP", 62);
    // The postal code takes digits only.
    d.cp->setValidator(ValidadorDigitos(d.cp));
    d.provincia = c("PROVINCIA");
    // Button names carry the suffix, so two address boxes in one window get distinct names:
    // bMunicipio followed by each box's suffix.
    d.bCopia = BotonCampo((QByteArray("bDireccionAsociacion") + sufijoBotones).constData(),
                          "Copiar la dirección de la asociación", g, "Asociación");
    d.bMunicipio = BotonCampo((QByteArray("bMunicipio") + sufijoBotones).constData(), "Elegir el municipio", g);
    auto *v = new QVBoxLayout(g);
    v->addLayout(Fila({{"Sigla", d.sigla}, {"Vía", d.via}, {"", d.bCopia}}));
    v->addLayout(Fila({{"Número", d.numero}, {"Planta", d.piso}, {"Puerta", d.puerta}, {"C.Postal", d.cp}}));
    v->addLayout(Fila({{"Municipio", d.pob}, {"", d.bMunicipio}, {"Provincia", d.provincia}}));
    return d;
}

CajaFotoSocio CreaFotoSocio(QWidget *padre)
{
    CajaFotoSocio f;
    f.grupo = new QGroupBox(QStringLiteral("Fotografía"), padre);
    f.imagen = new QLabel(f.grupo);
    f.imagen->setObjectName(QStringLiteral("imFoto"));
    f.imagen->setFixedSize(130, 160);
    f.imagen->setAlignment(Qt::AlignCenter);
    f.imagen->setScaledContents(false);
    f.bAnadir = new QPushButton(QStringLiteral("Añadir Foto"), f.grupo);
    f.bAnadir->setObjectName(QStringLiteral("bAnadirFoto"));
    f.bQuitar = new QPushButton(QStringLiteral("Quitar foto"), f.grupo);
    f.bQuitar->setObjectName(QStringLiteral("bQuitarFoto"));
    auto *vf = new QVBoxLayout(f.grupo);
    // The label sits inside a fixed 130×160 frame, and the frame, not the label, is in the layout.
    // Hiding the label in MuestraFotoSocio therefore leaves the box's size as it was.
    auto *marco = new QWidget(f.grupo);
    marco->setFixedSize(130, 160);
    f.imagen->setParent(marco);
    vf->addWidget(marco, 0, Qt::AlignHCenter);
    vf->addWidget(f.bAnadir);
    vf->addWidget(f.bQuitar);
    vf->addStretch();
    return f;
}

void MuestraFotoSocio(QLabel *imagen, bool hay, const QString &fichero)
{
    // The picture is scaled to the label's fixed 130×160 while keeping its aspect ratio, so a
    // 260×260 image shows at 130×130, centred.
    if (hay)
        imagen->setPixmap(QPixmap(fichero).scaled(imagen->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imagen->clear();
    // The label is hidden when there is no picture and is shown again only by a later call with
    // `hay` true.
    imagen->setVisible(hay);
}

ui::RichTextEditor *CreaObservacionesSocio(ui::DataSource *ds, QTabWidget *paginas)
{
    // The page is made without a parent; addTab hands it to `paginas`, which then owns it.
    auto *observaciones = new QWidget;
    observaciones->setObjectName(QStringLiteral("tsObservaciones"));
    // The editor keeps its text as RTF and is bound to OBSERVACIONES.
    auto *editor = new ui::RichTextEditor(ui::RichTextEditor::Rtf, observaciones);
    editor->setObjectName(QStringLiteral("edObservaciones"));
    editor->bind(ds, QStringLiteral("OBSERVACIONES"));
    (new QVBoxLayout(observaciones))->addWidget(editor);
    paginas->addTab(observaciones, QStringLiteral("Observaciones"));
    return editor;
}

QMenu *CreaMenuImprimirSocio(QWidget *ventana, QAction *&listado, QAction *&exportar, QAction *&carnet)
{
    auto *menu = new QMenu(ventana);
    menu->setObjectName(QStringLiteral("pmImprimir"));
    // Each entry gets an object name. The three actions are handed back through the reference
    // arguments for the caller to connect, and the menu is a child of `ventana`.
    auto entrada = [menu](const char *nombre, const QString &texto) {
        QAction *a = menu->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        return a;
    };
    listado = entrada("mnListadoSocios", QStringLiteral("Listado de socios"));
    exportar = entrada("mnExportarExcel", QStringLiteral("Exportar información a Excel"));
    carnet = entrada("mnCarnet", QStringLiteral("Impirmir Carnet"));
    return menu;
}

SeccionesSocio CreaSeccionesSocio(ui::DataSource *ds, QObject *owner)
{
    SeccionesSocio s;
    // The page is returned without a parent, so the caller must place it. The model belongs to
    // `owner`.
    s.pagina = new QWidget;
    s.pagina->setObjectName(QStringLiteral("tsSecciones"));
    s.categoria = new QLabel(s.pagina);
    s.categoria->setObjectName(QStringLiteral("lbCategoria"));
    auto *modelo = new ui::DatasetModel(ds, owner);
    modelo->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    modelo->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Seccion"));
    s.grid = new ui::DbGrid(modelo, s.pagina);
    s.grid->setObjectName(QStringLiteral("grSecciones"));
    // Cuenta is 120 pixels wide; the last column, Seccion, takes the rest of the width.
    s.grid->setColumnWidth(0, 120);
    s.grid->horizontalHeader()->setStretchLastSection(true);
    s.bAnadir = new QPushButton(QStringLiteral("Añadir sección"), s.pagina);
    s.bAnadir->setObjectName(QStringLiteral("bAnadirSeccion"));
    s.bQuitar = new QPushButton(QStringLiteral("Quitar sección"), s.pagina);
    s.bQuitar->setObjectName(QStringLiteral("bQuitarSeccion"));
    auto *hs = new QHBoxLayout(s.pagina);
    auto *vsec = new QVBoxLayout;
    vsec->addWidget(s.categoria);
    vsec->addWidget(s.grid);
    hs->addLayout(vsec, 1);
    auto *vb = new QVBoxLayout;
    vb->addWidget(s.bAnadir);
    vb->addWidget(s.bQuitar);
    vb->addStretch();
    hs->addLayout(vb);
    return s;
}

ui::DbGrid *CreaListadoSocios(ui::DataSource *ds, QObject *owner, QWidget *padre)
{
    auto *modelo = new ui::DatasetModel(ds, owner);
    // Columns follow this array's order, 23 in all, so index 8 (CONTACTO) is the first hidden one.
    const std::pair<const char *, const char *> columnas[] = {
        {"CODIGOSOCIO", "Codigo"}, {"APEYNOM", "Apellidos y Nombre"}, {"NOMBRE_COMERCIAL", "Nombre Comercial"},
        {"DESCATEGORIA", "Categoria"}, {"NIF", "Nif"}, {"TEL", "Telefono"}, {"FAX", "Movil"}, {"POB", "Poblacion"},
        // hidden, shown only in the export
        {"CONTACTO", "Contacto"}, {"BANCO", "Banco"}, {"SUCURSAL", "Sucursal"}, {"DC", "Dc"}, {"CUENTA", "Cuenta"},
        {"EUROCUOTA", "Cuota"}, {"DIRSIGLA", "Via"}, {"DIR", "Calle"}, {"DIRNUM", "Numero"}, {"DIRPISO", "Planta"},
        {"DIRLETRA", "Letra"}, {"CP", "Codigo Postal"}, {"PROVINCIA", "Provincia"}, {"MAIL", "Email"},
        {"FECHAALTA", "Fecha_Alta"},
    };
    // Only EUROCUOTA is formatted as money; every other column lets the model choose its format.
    for (const auto &[campo, titulo] : columnas)
        modelo->addColumn(QLatin1String(campo), QLatin1String(titulo),
                          QByteArray(campo) == "EUROCUOTA" ? ui::DatasetModel::Money : ui::DatasetModel::Auto);
    auto *grid = new ui::DbGrid(modelo, padre);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    // Seven widths cover columns 0 to 6. Poblacion, column 7, is the last visible column and
    // stretches over the remaining width.
    const int anchos[] = {80, 300, 220, 120, 110, 110, 110};
    for (int c = 0; c < int(std::size(anchos)); ++c)
        grid->setColumnWidth(c, anchos[c]);
    // Columns 8 to 22 are hidden in the grid but stay in the model.
    for (int c = 8; c < int(std::size(columnas)); ++c)
        grid->setColumnHidden(c, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void AjustaGruposSocio(const QString &iban, std::initializer_list<ui::DbEdit *> grupos, ui::DbEdit *ultimo)
{
    // Spanish means the IBAN text starts with "ES" exactly as typed; the IBAN edit from
    // CreaCuentaSocio types upper case, so "es" becomes "ES".
    const bool espanola = iban.startsWith(QLatin1String("ES"));
    for (ui::DbEdit *e : grupos) {
        // A validator is added or removed only when its state must change, so running this on
        // every IBAN edit leaves at most one validator per group. With "ES91" twice, the second
        // call finds one already there and does nothing.
        const bool tiene = e->validator() != nullptr;
        if (espanola && !tiene)
            e->setValidator(ValidadorDigitos(e));
        else if (!espanola && tiene) {
            delete e->validator();
            e->setValidator(nullptr);
        }
    }
    // The last group takes what a foreign account needs, also for a Spanish one: a digit
    // too many is never dropped to pass for a right account, the IBAN check refuses it.
    if (ultimo->maxLength() != 10)  // a change re-reads the text, and with it the cursor
        ultimo->setMaxLength(10);
}
