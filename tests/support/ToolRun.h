#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vexa::test {

// A built command-line tool run to its end: exit code (-1 when it crashed or hung) and output.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun RunTool(const QString& program, const QStringList& args, int timeoutMs = 60000);

} // namespace vexa::test
