#include "xlsxreader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

namespace qvtest
{

namespace
{

QByteArray entry(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

} // namespace

XlsxSheet readXlsx(const QString &path, int sheet)
{
    XlsxSheet out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    QStringList shared;
    {
        QXmlStreamReader x(entry(z, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                shared.append(current);
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(entry(z, "xl/workbook.xml"));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                out.sheetNames.append(x.attributes().value("name").toString());
    }
    {
        QMap<QString, QString> codes;
        QXmlStreamReader x(entry(z, "xl/styles.xml"));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                codes.insert(x.attributes().value("numFmtId").toString(),
                             x.attributes().value("formatCode").toString());
            else if (x.isStartElement() && x.name() == u"cellXfs")
                inXfs = true;
            else if (x.isEndElement() && x.name() == u"cellXfs")
                inXfs = false;
            else if (x.isStartElement() && x.name() == u"xf" && inXfs) {
                const QString id = x.attributes().value("numFmtId").toString();
                out.numberFormats.append(codes.value(id, id));
            }
        }
    }
    QXmlStreamReader x(entry(z, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet).toUtf8().constData()));
    zip_close(z);
    QString ref, type;
    XlsxCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"worksheet")
            out.ok = true;
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            cell = XlsxCell();
            cell.style = x.attributes().value("s").toInt();
            out.cells.insert(ref, cell);
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            cell.number = type.isEmpty() || type == u"n";
            cell.value = type == u"s" ? shared.value(v.toInt()) : v;
            out.cells.insert(ref, cell);
        } else if (x.isStartElement() && x.name() == u"row" && x.attributes().hasAttribute("ht")) {
            out.rowHeights.insert(x.attributes().value("r").toInt(), x.attributes().value("ht").toDouble());
        } else if (x.isStartElement() && x.name() == u"col") {
            for (int c = x.attributes().value("min").toInt(); c <= x.attributes().value("max").toInt(); ++c)
                out.columnWidths.insert(c, x.attributes().value("width").toDouble());
        } else if (x.isStartElement() && x.name() == u"mergeCell") {
            out.merges.append(x.attributes().value("ref").toString());
        }
    }
    return out;
}

} // namespace qvtest
