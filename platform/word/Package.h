#pragma once
// A .docx (or any OPC) package held in memory: its zip entries by name, in their stored order.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>
#include <vector>

namespace word {

// Every failure of the .docx layer: a Spanish text fit to show to the user.
class WordError : public std::runtime_error {
public:
    explicit WordError(const QString &texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

class Package {
public:
    static Package load(const QString &path);
    static Package fromBytes(const QByteArray &zip);

    bool has(const QString &name) const;
    QByteArray part(const QString &name) const;      // throws when missing
    void setPart(const QString &name, const QByteArray &data);
    QStringList partNames() const;

    void save(const QString &path) const;            // written to a side file, then renamed
    QByteArray toBytes() const;

private:
    struct Entry {
        QString name;
        QByteArray data;
    };
    std::vector<Entry> entries_;
};

// The kind of a document file by its first bytes: 1 old compound-file Word, 2 zip, 0 anything else.
int fileKind(const QString &path);
int bytesKind(const QByteArray &head);

}  // namespace word
