/*
 * Turns invoke text into a name and JSON arguments, and a result value back into text of the same
 * vocabulary. ReadValue and ReadProperties call each other down the nesting and share one reader,
 * so each must leave it on the end of the element it was given. WriteValue walks a QVariant tree
 * in the same recursive way. Both directions count depth from 0 and share one limit.
 */
#include "InvokeRequest.h"

#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zavo {
namespace {

// Deepest nesting of arrays and objects read from a request.
constexpr int kMaxDepth = 16;

bool ReadValue(QXmlStreamReader& xml, QJsonValue* value, int depth);

// Reads the <property id="..."> children of an <array> or <object> element.
bool ReadProperties(QXmlStreamReader& xml, bool asArray, QJsonValue* value, int depth) {
    QJsonArray array;
    QJsonObject object;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("property")) return false;
        const QString id = xml.attributes().value(QLatin1String("id")).toString();
        if (!xml.readNextStartElement()) return false;
        QJsonValue item;
        if (!ReadValue(xml, &item, depth + 1)) return false;
        // An array takes its items in document order and ignores their ids; in an object a
        // repeated id replaces the earlier value.
        if (asArray) array.append(item); else object.insert(id, item);
        xml.skipCurrentElement();  // end of property
    }
    // The loop also ends on malformed XML, so a normal end has to be told from an error here.
    if (xml.hasError()) return false;
    *value = asArray ? QJsonValue(array) : QJsonValue(object);
    return true;
}

// On entry the reader stands on a value's start element; on success it
// stands on that element's end.
bool ReadValue(QXmlStreamReader& xml, QJsonValue* value, int depth) {
    // Arguments start at depth 0, so a value at depth 16 is still read and one at 17 fails the
    // whole request.
    if (depth > kMaxDepth) return false;
    // A view into the reader's data, so each branch is done with it before moving the reader on.
    const QStringView tag = xml.name();
    if (tag == QLatin1String("string")) {
        *value = xml.readElementText();
    } else if (tag == QLatin1String("number")) {
        bool ok = false;
        // " 12.5 " gives 12.5, while "abc" becomes null rather than an error.
        const double d = xml.readElementText().trimmed().toDouble(&ok);
        *value = ok ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
    } else if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
        *value = tag == QLatin1String("true");
        xml.skipCurrentElement();
    } else if (tag == QLatin1String("null") || tag == QLatin1String("undefined")) {
        *value = QJsonValue(QJsonValue::Null);
        xml.skipCurrentElement();
    } else if (tag == QLatin1String("array") || tag == QLatin1String("object")) {
        return ReadProperties(xml, tag == QLatin1String("array"), value, depth);
    } else {
        return false;
    }
    return !xml.hasError();
}

void WriteValue(QXmlStreamWriter& out, const QVariant& value, int depth) {
    // Too deep a value is written as null and the rest of the result still gets through, unlike
    // reading, which refuses.
    if (depth > kMaxDepth) { out.writeEmptyElement(QStringLiteral("null")); return; }
    if (!value.isValid()) { out.writeEmptyElement(QStringLiteral("undefined")); return; }
    // A null QString still counts as text and is written as an empty string element further down.
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        out.writeEmptyElement(QStringLiteral("null"));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        // 17 significant digits let a finite double read back unchanged, so 0.1 is written as
        // 0.10000000000000001. Integers pass through double and are exact up to 2^53.
        out.writeTextElement(QStringLiteral("number"), QString::number(value.toDouble(), 'g', 17));
        return;
    case QMetaType::QVariantList: {
        out.writeStartElement(QStringLiteral("array"));
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            out.writeStartElement(QStringLiteral("property"));
            out.writeAttribute(QStringLiteral("id"), QString::number(i));
            WriteValue(out, list.at(i), depth + 1);
            out.writeEndElement();
        }
        out.writeEndElement();
        return;
    }
    case QMetaType::QVariantMap: {
        out.writeStartElement(QStringLiteral("object"));
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            out.writeStartElement(QStringLiteral("property"));
            out.writeAttribute(QStringLiteral("id"), it.key());
            WriteValue(out, it.value(), depth + 1);
            out.writeEndElement();
        }
        out.writeEndElement();
        return;
    }
    default:
        out.writeTextElement(QStringLiteral("string"), value.toString());
        return;
    }
}

}  // namespace

bool ParseInvokeRequest(const QString& text, InvokeRequest* request) {
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("invoke")) return false;
    // Filled in place of the caller's request, which stays untouched on failure.
    InvokeRequest parsed;
    parsed.name = xml.attributes().value(QLatin1String("name")).toString();
    if (parsed.name.isEmpty()) return false;
    while (xml.readNextStartElement()) {
        // Elements other than arguments are skipped whole, and several arguments elements add to
        // one list.
        if (xml.name() != QLatin1String("arguments")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            QJsonValue value;
            if (!ReadValue(xml, &value, 0)) return false;
            parsed.arguments.append(value);
        }
    }
    // Read to the end so trailing garbage or a second root is an error.
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) return false;
    *request = parsed;
    return true;
}

QString InvokeResultXml(const QVariant& value) {
    QString text;
    QXmlStreamWriter out(&text);
    WriteValue(out, value, 0);
    out.writeEndDocument();  // closes a pending empty element ("<true/>")
    // writeEndDocument adds a line break, which is not part of the answer.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

}  // namespace zavo
