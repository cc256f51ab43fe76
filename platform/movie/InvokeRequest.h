// The movie host's request and answer texts: a function call written as
// <invoke name="f" returntype="xml"><arguments>...</arguments></invoke> and a
// value written as <string>, <number>, <true/>, <false/>, <null/>,
// <undefined/>, <array> or <object> with <property id="...">.
#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace zavo {

struct InvokeRequest {
    QString name;
    QJsonArray arguments;  // <undefined/> arrives as null
};

// False for text that is not one well-formed invoke element with a name.
bool ParseInvokeRequest(const QString& xml, InvokeRequest* request);

// The answer text of a function's result.
QString InvokeResultXml(const QVariant& value);

}  // namespace zavo
