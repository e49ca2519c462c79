#pragma once
// A report layout as read from its XML file (the format is described in README.md beside
// this file). Sizes and positions are millimetres; object positions are relative to their band.
#include "platform/report/ReportExpression.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <optional>

namespace report {

enum class BandKind : quint8 { Title, PageHeader, PageFooter, Summary, Header, Row, Footer, GroupHeader, GroupFooter };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false, italic = false, underline = false;
};

enum FrameSide : quint8 { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };
enum class Stretch : quint8 { None, Text, Band };

struct ReportObject {
    enum Type { Text, Line, Rect, Picture, Barcode, CheckBox, Bar } type = Text;
    QRectF rect;             // a line runs from rect.topLeft() to rect.bottomRight()
    Expression printIf;      // empty: always printed
    // text and barcode
    TextTemplate text;
    QString format;
    FontSpec font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    Stretch stretch = Stretch::None;
    double padding = 0.5;
    // frame and fill (text, rect)
    quint8 frame = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill;             // invalid: none
    // picture
    Expression pictureField;  // a field holding the picture
    QString pictureFile;      // or a file, relative to the data folder
    bool keepAspect = true;
    // barcode
    bool gs1 = false;
    bool showText = true;
    // check box
    Expression checked;
    // bar: rect.width() is the length of the largest value the bar takes in the report
    Expression barValue;
};

struct Band {
    BandKind kind = BandKind::Row;
    double height = 0;
    bool newPage = false;   // start on a new page (group headers, rows)
    bool repeat = false;    // block headers: printed again at the top of every page
    Expression printIf;
    QVector<ReportObject> objects;
};

struct Group {
    Expression condition;
    std::optional<Band> header, footer;
};

struct DataBlock {
    QString dataset;
    // detail blocks: rows whose first field equals the master's second field
    QVector<QPair<QString, QString>> link;
    std::optional<Band> header, footer;
    QVector<Group> groups;   // outermost first
    std::optional<Band> row;
    QVector<DataBlock> details;
};

struct ReportLayout {
    QString name;
    QString file;
    QString baseFolder;      // where picture files are looked for
    QSizeF pageSize{210, 297};
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    FontSpec font;
    std::optional<Band> title, pageHeader, pageFooter, summary;
    QVector<DataBlock> blocks;

    // Throws ReportError: a missing or unreadable file, or a fault in the layout.
    static ReportLayout load(const QString &file);
    static ReportLayout fromXml(const QByteArray &xml, const QString &name, const QString &baseFolder = {});
};

}  // namespace report
