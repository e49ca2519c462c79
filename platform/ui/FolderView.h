#pragma once
// The files of one folder (name, size, date), as the attachment pages show them; a double
// click opens a file with the desktop's program for it.
//
//     auto *docs = new ui::FolderView(pagina);
//     docs->setObjectName("WebBrowser1");
//     docs->navigate(CarpetaSocio(codigo));   // hidden when the folder does not exist
#include <QString>
#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class FolderView : public QWidget {
    Q_OBJECT
public:
    explicit FolderView(QWidget *parent = nullptr);

    // Shows that folder's files; hides the view when the folder does not exist. True when
    // it is shown.
    bool navigate(const QString &folder);
    // Reads the folder again (the same rules as navigate).
    bool refresh();
    QString folder() const { return folder_; }

    // The names listed, in order, and the full name of one of them.
    QStringList fileNames() const;
    QString filePath(const QString &name) const;
    // Opens the file with the desktop's program, as a double click on it does.
    bool open(const QString &name);

    QTreeWidget *list() const { return list_; }

private:
    void opened(QTreeWidgetItem *item);
    QTreeWidget *list_;
    QString folder_;
};

}  // namespace ui
