// Small helpers of the web tests: waiting on a condition while the event
// loop runs, and writing local documents.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

namespace zavo::test {

// Runs the event loop until pred holds or timeoutMs passed; the last value of pred.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 20000);

// Runs the event loop for ms milliseconds.
void Pump(int ms);

// Writes bytes to path (creating folders); false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace zavo::test
