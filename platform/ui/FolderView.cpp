/*
 * Lists the plain files of one folder in a three-column tree without branches: the name with the
 * system's icon, the size in bytes, KB or MB, and the modification date in the program's format.
 * navigate stores the folder and refresh rebuilds the list, hiding the widget when the folder name
 * is empty or the folder is absent and showing it otherwise. Each row keeps the file's absolute
 * path in the name column's UserRole data, which filePath, open and the double-click handler read
 * back to hand to openWithDesktop.
 */
#include "platform/ui/FolderView.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace ui {
namespace {

enum Column { Name, Size, Date };

// Under 1024 bytes the exact count; under 1024 KB, kilobytes with one decimal below 10 KB and none
// above; otherwise megabytes with one decimal. 5000 bytes gives kb ≈ 4.88, "4,9 KB"; 2,500,000
// bytes gives kb ≈ 2441.4 and MB ≈ 2.38, "2,4 MB".
QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const double kb = bytes / 1024.0;
    if (kb < 1024)
        return formatNumber(kb, kb < 10 ? 1 : 0) + QStringLiteral(" KB");
    return formatNumber(kb / 1024.0, 1) + QStringLiteral(" MB");
}

}  // namespace

FolderView::FolderView(QWidget *parent) : QWidget(parent), list_(new QTreeWidget(this))
{
    list_->setObjectName(QStringLiteral("lvFicheros"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    // With sorting off, rows keep the order entryInfoList gives (by name, ignoring case), and
    // fileNames returns that order.
    list_->setSortingEnabled(false);
    list_->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Tamaño"), QStringLiteral("Fecha de modificación")});
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(Size, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(Date, QHeaderView::ResizeToContents);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(list_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) { opened(item); });
    // The view starts hidden until a refresh finds the folder.
    hide();
}

bool FolderView::navigate(const QString &folder)
{
    folder_ = folder;
    return refresh();
}

bool FolderView::refresh()
{
    // Clearing first means a failed navigate leaves no rows from the previous folder.
    list_->clear();
    const QDir dir(folder_);
    if (folder_.isEmpty() || !dir.exists()) {
        hide();
        return false;
    }
    // Only files are listed, no subfolders.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QList<QTreeWidgetItem *> items;
    const QFileIconProvider icons;
    for (const QFileInfo &f : files) {
        auto *it = new QTreeWidgetItem;
        it->setText(Name, f.fileName());
        it->setIcon(Name, icons.icon(f));
        it->setText(Size, sizeText(f.size()));
        it->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
        it->setText(Date, formatDateTime(f.lastModified()));
        it->setData(Name, Qt::UserRole, f.absoluteFilePath());
        it->setToolTip(Name, f.absoluteFilePath());
        items << it;
    }
    list_->addTopLevelItems(items);
    show();
    return true;
}

QStringList FolderView::fileNames() const
{
    QStringList names;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        names << list_->topLevelItem(i)->text(Name);
    return names;
}

// The first row whose shown name matches exactly, case included, wins; an empty string when none,
// which open takes as failure.
QString FolderView::filePath(const QString &name) const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->text(Name) == name)
            return list_->topLevelItem(i)->data(Name, Qt::UserRole).toString();
    return {};
}

bool FolderView::open(const QString &name)
{
    const QString path = filePath(name);
    // An unlisted name returns false without calling the desktop.
    return !path.isEmpty() && openWithDesktop(path);
}

void FolderView::opened(QTreeWidgetItem *item)
{
    if (item)
        openWithDesktop(item->data(Name, Qt::UserRole).toString());
}

}  // namespace ui
