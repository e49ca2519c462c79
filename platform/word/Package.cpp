/*
 * Loads a zip-based document package fully into memory under size caps, lets callers read, replace
 * or add parts by name, and writes it back as bytes or as a file. fromBytes opens the buffer with
 * libzip, and readAll first checks the sizes declared in the central directory, then inflates each
 * file entry in 64 KiB chunks, counting the real bytes against a per-part cap and a whole-package
 * cap. Entries keep archive order, and directory entries are dropped. toBytes builds a new archive
 * in a memory source from the entries, and save writes those bytes through QSaveFile. bytesKind
 * and fileKind classify a file by its leading bytes.
 */
#include "platform/word/Package.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace word {
namespace {

// Deleter for the read-only archive: zip_discard frees it without writing anything back.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};

// What one part and the whole package may hold once inflated. A declared size is only a
// claim: nothing is reserved from it, and the bytes are counted as they come.
constexpr zip_uint64_t kMaxPart = zip_uint64_t(64) << 20;
// 256 MiB for the whole package and 64 KiB per read; kMaxPart above is 64 MiB.
constexpr zip_uint64_t kMaxPackage = zip_uint64_t(256) << 20;
constexpr zip_uint64_t kChunk = zip_uint64_t(64) << 10;

[[noreturn]] void tooLarge(const QString &name)
{
    throw WordError(QStringLiteral("El documento está dañado: la parte %1 es demasiado grande").arg(name));
}

// Fills two parallel lists, part bytes and names, in entry order; fromBytes pairs them by index.
void readAll(zip_t *z, std::vector<QByteArray> &datos, QStringList &nombres)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // The directory first: a part or a package that says it is too large is refused before
    // anything is inflated.
    zip_uint64_t declarado = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        // Each term is capped at kMaxPackage + 1, so the sum passes the limit and throws long
        // before it could wrap around.
        declarado += std::min(st.size, kMaxPackage + 1);
        if (st.size > kMaxPart || declarado > kMaxPackage)
            tooLarge(QString::fromUtf8(st.name));
    }
    // One buffer reused for every read of every part.
    std::vector<char> chunk(kChunk);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw WordError(QStringLiteral("El documento está dañado: no se puede leer la entrada %1").arg(i));
        const QString nombre = QString::fromUtf8(st.name);
        // A name ending in '/' is a directory entry and carries no part.
        if (nombre.endsWith(QLatin1Char('/')))
            continue;
        // zip_fclose runs on every exit, including the throws inside the loop.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> f(zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (!f)
            throw WordError(QStringLiteral("El documento está dañado: no se puede leer %1").arg(nombre));
        QByteArray d;
        for (;;) {
            const zip_int64_t leidos = zip_fread(f.get(), chunk.data(), kChunk);
            if (leidos < 0)
                throw WordError(QStringLiteral("El documento está dañado: no se puede leer %1").arg(nombre));
            if (leidos == 0)
                break;
            const auto u = static_cast<zip_uint64_t>(leidos);
            // Checked before appending, so neither cap is ever exceeded in memory, even when the
            // declared size was wrong or missing.
            if (static_cast<zip_uint64_t>(d.size()) + u > kMaxPart || total + u > kMaxPackage)
                tooLarge(nombre);
            d.append(chunk.data(), static_cast<qsizetype>(leidos));
            total += u;
        }
        // Fewer or more bytes than declared: a damaged part.
        if ((st.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(d.size()) != st.size)
            throw WordError(QStringLiteral("El documento está dañado: no se puede leer %1").arg(nombre));
        datos.push_back(std::move(d));
        nombres << nombre;
    }
}

}  // namespace

Package Package::fromBytes(const QByteArray &zip)
{
    zip_error_t err;
    zip_error_init(&err);
    // With freep 0 the source reads zip's bytes without owning them; the archive is discarded
    // before this function returns.
    zip_source_t *src = zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &err);
    if (!src) {
        zip_error_fini(&err);
        throw WordError(QStringLiteral("No se puede leer el documento"));
    }
    // On success the archive owns src; only on failure must src be freed here.
    std::unique_ptr<zip_t, ZipCloser> z(zip_open_from_source(src, ZIP_RDONLY, &err));
    if (!z) {
        zip_source_free(src);
        const QString t = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        throw WordError(QStringLiteral("El documento no es un fichero de Word válido (%1)").arg(t));
    }
    zip_error_fini(&err);
    std::vector<QByteArray> datos;
    QStringList nombres;
    readAll(z.get(), datos, nombres);
    Package p;
    for (qsizetype i = 0; i < nombres.size(); ++i)
        p.entries_.push_back({nombres[i], std::move(datos[static_cast<size_t>(i)])});
    return p;
}

Package Package::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw WordError(QStringLiteral("No se puede abrir el documento %1").arg(path));
    return fromBytes(f.readAll());
}

bool Package::has(const QString &name) const
{
    for (const Entry &e : entries_)
        if (e.name == name)
            return true;
    return false;
}

QByteArray Package::part(const QString &name) const
{
    for (const Entry &e : entries_)
        if (e.name == name)
            return e.data;
    throw WordError(QStringLiteral("El documento no contiene la parte %1").arg(name));
}

// An existing part keeps its place in the order; a new name goes to the end.
void Package::setPart(const QString &name, const QByteArray &data)
{
    for (Entry &e : entries_)
        if (e.name == name) {
            e.data = data;
            return;
        }
    entries_.push_back({name, data});
}

QStringList Package::partNames() const
{
    QStringList l;
    for (const Entry &e : entries_)
        l << e.name;
    return l;
}

QByteArray Package::toBytes() const
{
    zip_error_t err;
    zip_error_init(&err);
    // An empty memory buffer that receives the written archive.
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_error_fini(&err);
    if (!out)
        throw WordError(QStringLiteral("No se puede crear el documento"));
    // zip_close would otherwise free the output source along with the archive; the extra reference
    // keeps it alive for reading, and the last zip_source_free drops it.
    zip_source_keep(out);
    zip_t *z = zip_open_from_source(out, ZIP_TRUNCATE, nullptr);
    if (!z) {
        zip_source_free(out);
        throw WordError(QStringLiteral("No se puede crear el documento"));
    }
    for (const Entry &e : entries_) {
        // The buffer refers to e.data without copying it; that is possible because this method is
        // const, so the entries stay unchanged until zip_close has read them.
        zip_source_t *s = zip_source_buffer(z, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        // ZIP_FL_OVERWRITE makes a later entry with the same name replace an earlier one instead
        // of failing.
        if (!s || zip_file_add(z, e.name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (s)
                zip_source_free(s);
            zip_discard(z);
            zip_source_free(out);
            throw WordError(QStringLiteral("No se puede escribir la parte %1 del documento").arg(e.name));
        }
    }
    // Only here is anything compressed and written into out; on success zip_close also frees z.
    if (zip_close(z) != 0) {
        const QString t = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        zip_source_free(out);
        throw WordError(QStringLiteral("No se puede escribir el documento (%1)").arg(t));
    }
    QByteArray bytes;
    zip_stat_t st;
    // The finished archive is read back in one call; a short read clears the bytes, and the check
    // below turns that into an error.
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t n = zip_source_read(out, bytes.data(), st.size);
        zip_source_close(out);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
            bytes.clear();
    }
    zip_source_free(out);
    if (bytes.isEmpty())
        throw WordError(QStringLiteral("No se puede escribir el documento"));
    return bytes;
}

void Package::save(const QString &path) const
{
    const QByteArray bytes = toBytes();
    QSaveFile f(path);
    // The flush is checked before the commit: QSaveFile commits a file whose last buffered
    // write failed (a full disk).
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || !f.commit())
        throw WordError(QStringLiteral("No se puede guardar el documento %1").arg(path));
}

// Checks the 8-byte signature before the 4-byte one, so a head of 4 to 7 bytes can only be classed
// as 2 or 0.
int bytesKind(const QByteArray &head)
{
    static const char compuesto[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.size() >= 8 && head.left(8) == QByteArray(compuesto, 8))
        return 1;
    if (head.size() >= 4 && head.left(4) == QByteArray("PK\x03\x04", 4))
        return 2;
    return 0;
}

int fileKind(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A file that cannot be opened, or that is shorter than 4 bytes, gives 0.
    return bytesKind(f.read(8));
}

}  // namespace word
