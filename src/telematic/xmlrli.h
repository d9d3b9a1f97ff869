#pragma once
// The element tree of an RLI file and its one serializer. The agency's tools compare layouts
// byte for byte, so the bytes are fixed here and nowhere else: the XML declaration, one element
// per line indented by one tab a level, CR LF line ends, text escaped for "&", "<" and ">" only,
// an element without text or children written empty ("<loc:DataFine/>").
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace qv
{

class NodoXml
{
public:
    explicit NodoXml(const QString &nome = QString(), const QString &testo = QString());

    QString nome;
    QString testo; // written only by an element without children
    QList<QPair<QString, QString>> attributi;

    // Appends a child and returns it; references to earlier children stay valid.
    NodoXml &aggiungi(const QString &nome, const QString &testo = QString());
    void attributo(const QString &nome, const QString &valore) { attributi.append({nome, valore}); }

    // The first child of that name, or nullptr.
    NodoXml *figlio(QStringView nome);
    const NodoXml *figlio(QStringView nome) const;
    const std::vector<std::unique_ptr<NodoXml>> &figli() const { return figli_; }

private:
    std::vector<std::unique_ptr<NodoXml>> figli_;
};

// The UTF-8 bytes of the document whose root is radice.
QByteArray SerializzaXmlRLI(const NodoXml &radice);

// The text without the characters that XML 1.0 cannot carry: controls other than TAB, LF and CR,
// U+FFFE, U+FFFF and unpaired surrogates.
QString TogliCaratteriNonXml(const QString &testo);

} // namespace qv
