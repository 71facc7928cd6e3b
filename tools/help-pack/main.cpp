// Makes the help file from its HTML source at build time: every <img src="pictures/..."> is
// drawn into the file as a data address, so the help stays one file, and the build stops when
// an internal link names no anchor, an anchor stands twice or a picture is missing.
//   help-pack SOURCE.html OUT.hlp
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cstdio>

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "help-pack: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: help-pack SOURCE.html OUT.hlp\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(sourcePath));
    }
    QString html = QString::fromUtf8(source.readAll());
    const QDir base = QFileInfo(sourcePath).absoluteDir();

    QSet<QString> anchors;
    static const QRegularExpression anchorPattern(QStringLiteral(R"re((?:name|id)\s*=\s*"([^"]+)")re"));
    for (const QRegularExpressionMatch& m : anchorPattern.globalMatch(html)) {
        // A context number given twice would open the help at the first of them only.
        if (anchors.contains(m.captured(1))) {
            return Fail(QStringLiteral("the anchor %1 stands twice").arg(m.captured(1)));
        }
        anchors.insert(m.captured(1));
    }
    static const QRegularExpression linkPattern(QStringLiteral(R"re(href\s*=\s*"#([^"]*)")re"));
    for (const QRegularExpressionMatch& m : linkPattern.globalMatch(html)) {
        if (!anchors.contains(m.captured(1))) {
            return Fail(QStringLiteral("the link to #%1 names no anchor").arg(m.captured(1)));
        }
    }

    static const QRegularExpression imagePattern(QStringLiteral(R"re(src\s*=\s*"(pictures/[^"]+\.png)")re"));
    QString packed;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : imagePattern.globalMatch(html)) {
        QFile picture(base.filePath(m.captured(1)));
        if (!picture.open(QIODevice::ReadOnly)) {
            return Fail(QStringLiteral("the picture %1 is missing").arg(m.captured(1)));
        }
        packed += html.mid(at, m.capturedStart(1) - at);
        packed += QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture.readAll().toBase64());
        at = m.capturedEnd(1);
    }
    packed += html.mid(at);

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = packed.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        return Fail(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[2])));
    }
    return 0;
}
