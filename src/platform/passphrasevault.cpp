#include "platform/passphrasevault.h"

#include "platform/privatefile.h"
#include "platform/userinteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace qv
{

namespace
{

constexpr char kMagic[8] = {'Q', 'V', 'C', 'R', 'E', 'D', '1', '\n'};
constexpr qsizetype kHeaderSize = 8 + 8 + 8 + crypto_pwhash_SALTBYTES;
constexpr qsizetype kMinFile = kHeaderSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
constexpr qint64 kMaxFile = 16LL * 1024 * 1024;
// Costs a file may name: outside them it is not one of ours (and could make us work for ever).
constexpr unsigned long long kMaxOperations = 16;
constexpr unsigned long long kMaxMemory = 1ULL << 30;

const QString kTitolo = QStringLiteral("Archivio delle credenziali");
const QString kErrata =
    QStringLiteral("Passphrase errata, oppure l'archivio delle credenziali è stato alterato");
const QString kAnnullata =
    QStringLiteral("Passphrase non inserita: le credenziali protette non sono disponibili");

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

void avvisa(const QString &testo)
{
    MessageRequest r;
    r.kind = MessageKind::Error;
    r.title = QStringLiteral("Errore");
    r.text = testo.endsWith(QLatin1Char('.')) ? testo : testo + QLatin1Char('.');
    r.buttons = {{MessageButton::Ok, QStringLiteral("OK")}};
    r.beep = true;
    ui().showMessage(r);
}

bool chiedi(const QString &domanda, QString *risposta)
{
    TextRequest r;
    r.title = kTitolo;
    r.prompt = domanda;
    r.masked = true;
    return ui().askText(r, risposta);
}

void putU64(QByteArray &out, unsigned long long v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

unsigned long long getU64(const char *p)
{
    unsigned long long v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

struct Parsed {
    unsigned long long operations = 0;
    unsigned long long memory = 0;
    QByteArray salt, nonce, box;
};

bool parse(const QByteArray &bytes, const QString &path, Parsed *p, QString *error)
{
    const QString damaged =
        QStringLiteral("L'archivio delle credenziali %1 è danneggiato o non è un archivio di credenziali")
            .arg(QDir::toNativeSeparators(path));
    if (bytes.size() < kMinFile || !bytes.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return fail(error, damaged);
    p->operations = getU64(bytes.constData() + 8);
    p->memory = getU64(bytes.constData() + 16);
    if (p->operations < crypto_pwhash_OPSLIMIT_MIN || p->operations > kMaxOperations ||
        p->memory < crypto_pwhash_MEMLIMIT_MIN || p->memory > kMaxMemory)
        return fail(error, damaged);
    p->salt = bytes.mid(24, crypto_pwhash_SALTBYTES);
    p->nonce = bytes.mid(kHeaderSize, crypto_secretbox_NONCEBYTES);
    p->box = bytes.mid(kHeaderSize + crypto_secretbox_NONCEBYTES);
    return true;
}

bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Impossibile leggere l'archivio delle credenziali %1")
                               .arg(QDir::toNativeSeparators(path)));
    *bytes = f.read(kMaxFile + 1);
    if (bytes->size() > kMaxFile)
        return fail(error, QStringLiteral("L'archivio delle credenziali %1 è danneggiato")
                               .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool derive(unsigned char *key, const QString &passphrase, const QByteArray &salt, unsigned long long ops,
            std::size_t mem)
{
    QByteArray p = passphrase.toUtf8();
    const int rc = crypto_pwhash(key, crypto_secretbox_KEYBYTES, p.constData(), size_t(p.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()), ops, mem,
                                 crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(p.data(), size_t(p.size()));
    return rc == 0;
}

// The plain text of a box, wiped by the caller; false when the key does not open it.
bool openBox(const Parsed &p, const unsigned char *key, QByteArray *plain)
{
    plain->resize(p.box.size() - crypto_secretbox_MACBYTES);
    return crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain->data()),
                                      reinterpret_cast<const unsigned char *>(p.box.constData()),
                                      (unsigned long long)p.box.size(),
                                      reinterpret_cast<const unsigned char *>(p.nonce.constData()), key) == 0;
}

void wipe(QByteArray &b)
{
    if (!b.isEmpty())
        sodium_memzero(b.data(), size_t(b.size()));
}

// Serialises writers of the file across processes for a read-modify-write.
class FileLock
{
public:
    explicit FileLock(const QString &path)
        : fd_(::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int fd_;
};

} // namespace

PassphraseFileBackend::PassphraseFileBackend(QString path, PassphraseCost cost)
    : path_(std::move(path)), cost_(cost)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

PassphraseFileBackend::~PassphraseFileBackend()
{
    lock();
}

void PassphraseFileBackend::lock()
{
    if (key_)
        sodium_free(key_);
    key_ = nullptr;
}

bool PassphraseFileBackend::usable(QString *error)
{
    if (key_)
        return true;
    const QFileInfo fi(path_);
    if (fi.exists())
        return unlockExisting(error);
    return createNew(error);
}

bool PassphraseFileBackend::unlockExisting(QString *error)
{
    QByteArray bytes;
    Parsed p;
    if (!readFile(path_, &bytes, error) || !parse(bytes, path_, &p, error))
        return false;
    auto *key = static_cast<unsigned char *>(sodium_malloc(crypto_secretbox_KEYBYTES));
    if (!key)
        throw std::bad_alloc();
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        QString passphrase;
        if (!chiedi(QStringLiteral("Passphrase dell'archivio delle credenziali:"), &passphrase)) {
            sodium_free(key);
            return fail(error, kAnnullata);
        }
        QByteArray plain;
        const bool ok =
            derive(key, passphrase, p.salt, p.operations, std::size_t(p.memory)) && openBox(p, key, &plain);
        wipe(plain);
        passphrase.fill(QChar(0));
        if (ok) {
            key_ = key;
            salt_ = p.salt;
            operations_ = p.operations;
            memory_ = std::size_t(p.memory);
            return true;
        }
        avvisa(kErrata);
    }
    sodium_free(key);
    return fail(error, kErrata);
}

bool PassphraseFileBackend::createNew(QString *error)
{
    for (;;) {
        QString prima, seconda;
        if (!chiedi(QStringLiteral(
                        "Nessun portachiavi del desktop risponde: le credenziali saranno conservate in "
                        "un archivio protetto da una passphrase.\nScegliere la passphrase (almeno %1 "
                        "caratteri):")
                        .arg(kMinLength),
                    &prima))
            return fail(error, kAnnullata);
        if (prima.size() < kMinLength) {
            avvisa(QStringLiteral("La passphrase deve avere almeno %1 caratteri").arg(kMinLength));
            continue;
        }
        if (!chiedi(QStringLiteral("Ripetere la passphrase:"), &seconda))
            return fail(error, kAnnullata);
        if (prima != seconda) {
            avvisa(QStringLiteral("Le due passphrase non coincidono"));
            continue;
        }
        auto *key = static_cast<unsigned char *>(sodium_malloc(crypto_secretbox_KEYBYTES));
        if (!key)
            throw std::bad_alloc();
        QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
        randombytes_buf(salt.data(), size_t(salt.size()));
        const bool derived = derive(key, prima, salt, cost_.operations, cost_.memory);
        prima.fill(QChar(0));
        seconda.fill(QChar(0));
        if (!derived) {
            sodium_free(key);
            return fail(error, QStringLiteral("Memoria insufficiente per proteggere le credenziali"));
        }
        key_ = key;
        salt_ = salt;
        operations_ = cost_.operations;
        memory_ = cost_.memory;
        QString folderError;
        if (!makePrivateDirs(QFileInfo(path_).absolutePath(), &folderError) || !save({}, &folderError)) {
            lock();
            return fail(error, folderError);
        }
        return true;
    }
}

bool PassphraseFileBackend::load(std::map<QString, QString> *entries, QString *error)
{
    QByteArray bytes;
    Parsed p;
    if (!readFile(path_, &bytes, error) || !parse(bytes, path_, &p, error))
        return false;
    if (p.salt != salt_ || p.operations != operations_ || p.memory != memory_) {
        lock(); // another passphrase was set meanwhile: ask again next time
        return fail(error, QStringLiteral("L'archivio delle credenziali è cambiato: riprovare"));
    }
    QByteArray plain;
    if (!openBox(p, key_, &plain)) {
        wipe(plain);
        return fail(error, kErrata);
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(plain, &pe);
    wipe(plain);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(error, QStringLiteral("L'archivio delle credenziali è danneggiato"));
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        (*entries)[it.key()] = it.value().toString();
    return true;
}

bool PassphraseFileBackend::save(const std::map<QString, QString> &entries, QString *error)
{
    QJsonObject o;
    for (const auto &[id, secret] : entries)
        o.insert(id, secret);
    QByteArray plain = QJsonDocument(o).toJson(QJsonDocument::Compact);
    QByteArray out(kMagic, sizeof kMagic);
    putU64(out, operations_);
    putU64(out, memory_);
    out += salt_;
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    out += nonce;
    QByteArray box(plain.size() + crypto_secretbox_MACBYTES, Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          (unsigned long long)plain.size(),
                          reinterpret_cast<const unsigned char *>(nonce.constData()), key_);
    wipe(plain);
    out += box;
    return writePrivateFile(path_, out, error);
}

bool PassphraseFileBackend::read(const QString &id, QString *secret, QString *error)
{
    if (!usable(error))
        return false;
    std::map<QString, QString> entries;
    if (!load(&entries, error))
        return false;
    auto it = entries.find(id);
    if (it == entries.end())
        return fail(error, QStringLiteral("Credenziale non trovata nell'archivio protetto"));
    *secret = it->second;
    return true;
}

bool PassphraseFileBackend::change(const std::function<bool(std::map<QString, QString> &)> &edit,
                                   QString *error)
{
    if (!usable(error))
        return false;
    FileLock guard(path_);
    std::map<QString, QString> entries;
    if (!load(&entries, error))
        return false;
    return !edit(entries) || save(entries, error);
}

bool PassphraseFileBackend::write(const QString &id, const QString &secret, QString *error)
{
    return change([&](std::map<QString, QString> &e) { return e[id] = secret, true; }, error);
}

bool PassphraseFileBackend::remove(const QString &id, QString *error)
{
    return change([&](std::map<QString, QString> &e) { return e.erase(id) > 0; }, error);
}

} // namespace qv
