#pragma once
// Checks that an SVG or PDF file is one a viewer can open: well-formed XML with an
// <svg> root of the expected size, and a PDF whose cross-reference table finds
// every object and whose page has the expected size. Each returns what is wrong,
// or an empty string.

#include <QByteArray>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QXmlStreamReader>

namespace testsupport {

inline QString SvgProblem(const QByteArray& svg, QSize size) {
    QXmlStreamReader xml(svg);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !root) {
            root = true;
            if (xml.name() != QStringLiteral("svg"))
                return QStringLiteral("the root is ") + xml.name().toString();
            const QString width = xml.attributes().value(QStringLiteral("width")).toString();
            const QString height = xml.attributes().value(QStringLiteral("height")).toString();
            if (width != QString::number(size.width()) || height != QString::number(size.height()))
                return QStringLiteral("size %1 x %2").arg(width, height);
        }
    }
    if (xml.hasError()) return QStringLiteral("XML: ") + xml.errorString();
    return root ? QString() : QStringLiteral("no root element");
}

inline QString PdfProblem(const QByteArray& pdf, QSize size) {
    if (!pdf.startsWith("%PDF-1.")) return QStringLiteral("no PDF header");
    if (!pdf.trimmed().endsWith("%%EOF")) return QStringLiteral("no end of file mark");
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return QStringLiteral("no startxref");
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').front().trimmed().toLongLong();
    if (pdf.mid(xref, 4) != "xref") return QStringLiteral("startxref does not point at the table");
    // "xref\n0 N\n" and then N entries of 20 bytes: offset, generation, n or f.
    const QList<QByteArray> header = pdf.mid(xref).split('\n');
    if (header.size() < 2) return QStringLiteral("short table");
    const int count = header[1].split(' ').value(1).trimmed().toInt();
    const qsizetype entries = xref + header[0].size() + 1 + header[1].size() + 1;
    for (int i = 1; i < count; ++i) {
        const QByteArray entry = pdf.mid(entries + 20 * i, 20);
        if (!entry.contains(" n")) continue;
        const qsizetype offset = entry.left(10).toLongLong();
        if (!pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj"))
            return QStringLiteral("object %1 is not where the table says").arg(i);
    }
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) return QStringLiteral("no page size");
    if (m.captured(1).toDouble() != size.width() || m.captured(2).toDouble() != size.height())
        return QStringLiteral("page %1 x %2").arg(m.captured(1), m.captured(2));
    return QString();
}

}  // namespace testsupport
