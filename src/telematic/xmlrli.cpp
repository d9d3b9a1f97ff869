#include "telematic/xmlrli.h"

#include <stdexcept>

namespace qv
{

NodoXml::NodoXml(const QString &n, const QString &t) : nome(n), testo(t) {}

NodoXml &NodoXml::aggiungi(const QString &n, const QString &t)
{
    figli_.push_back(std::make_unique<NodoXml>(n, t));
    return *figli_.back();
}

NodoXml *NodoXml::figlio(QStringView n)
{
    for (auto &f : figli_)
        if (f->nome == n)
            return f.get();
    return nullptr;
}

const NodoXml *NodoXml::figlio(QStringView n) const
{
    return const_cast<NodoXml *>(this)->figlio(n);
}

QString TogliCaratteriNonXml(const QString &testo)
{
    auto ammesso = [](char16_t c) {
        return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
    };
    // Most values are clean: copy only when something has to go.
    qsizetype i = 0;
    const qsizetype n = testo.size();
    for (; i < n; ++i) {
        const char16_t c = testo[i].unicode();
        if (QChar::isSurrogate(c) || !ammesso(c))
            break;
    }
    if (i == n)
        return testo;
    QString out = testo.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = testo[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(testo[i + 1].unicode())) {
                out += testo[i];
                out += testo[++i];
            }
        } else if (!QChar::isLowSurrogate(c) && ammesso(c)) {
            out += testo[i];
        }
    }
    return out;
}

namespace
{

void scriviTesto(QByteArray &out, const QString &testo, bool attributo)
{
    const QByteArray utf8 = TogliCaratteriNonXml(testo).toUtf8();
    // Runs without markup characters are copied whole (an attachment's text is megabytes long).
    const char *p = utf8.constData();
    const char *const fine = p + utf8.size();
    while (p < fine) {
        const char *q = p;
        while (q < fine && *q != '&' && *q != '<' && *q != '>' && !(attributo && *q == '"'))
            ++q;
        out.append(p, q - p);
        if (q == fine)
            break;
        out += *q == '&' ? "&amp;" : *q == '<' ? "&lt;" : *q == '>' ? "&gt;" : "&quot;";
        p = q + 1;
    }
}

void scriviNodo(QByteArray &out, const NodoXml &nodo, int livello)
{
    out.append(livello, '\t');
    out += '<';
    out += nodo.nome.toUtf8();
    for (const auto &[nome, valore] : nodo.attributi) {
        out += ' ';
        out += nome.toUtf8();
        out += "=\"";
        scriviTesto(out, valore, true);
        out += '"';
    }
    if (nodo.figli().empty()) {
        if (nodo.testo.isEmpty()) {
            out += "/>\r\n";
            return;
        }
        out += '>';
        scriviTesto(out, nodo.testo, false);
    } else {
        if (!nodo.testo.isEmpty())
            throw std::logic_error("elemento XML con testo e figli: " + nodo.nome.toStdString());
        out += ">\r\n";
        for (const auto &f : nodo.figli())
            scriviNodo(out, *f, livello + 1);
        out.append(livello, '\t');
    }
    out += "</";
    out += nodo.nome.toUtf8();
    out += ">\r\n";
}

} // namespace

QByteArray SerializzaXmlRLI(const NodoXml &radice)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    scriviNodo(out, radice, 0);
    return out;
}

} // namespace qv
