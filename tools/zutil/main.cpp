// zutil: the viewer's data files from the command line. See Usage() below.
#include "tools/zutil/Catalogue.h"
#include "tools/zutil/Check.h"
#include "tools/zutil/Exchange.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/RecordBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <cstdio>

using namespace vexa;
using namespace vexa::zutil;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitDamaged = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFile = 3;

const char kUsage[] =
    "usage: zutil COMMAND [options]\n"
    "  list                       the cabinets and their cameras\n"
    "  export --csv|--json FILE   the whole catalogue into FILE (\"-\": standard output)\n"
    "  import FILE --to DIR       a CSV or JSON export into new data files in DIR\n"
    "  check                      report damaged records, dangling CabIndex values, bad cabinet lines\n"
    "  repair --to DIR            the repaired data files, written into DIR\n"
    "  repair --in-place          repair the data files themselves, keeping one .bak copy of each first\n"
    "options:\n"
    "  --dir DIR                  folder of the data files (default: zutil's own folder)\n"
    "  --list FILE, --cabinets FILE   the camera list and cabinet file to read\n"
    "  --replace                  replace existing output files, keeping one .bak copy of each\n"
    "Exports hold the cameras' passwords: they are written readable by you only.\n";

int Fail(int code, const QString& message) {
    std::fprintf(stderr, "zutil: %s\n", qPrintable(message));
    return code;
}

int Usage(const QString& problem) {
    std::fprintf(stderr, "zutil: %s\n%s", qPrintable(problem), kUsage);
    return kExitUsage;
}

struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> values;
    QStringList flags;
    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
};

bool ParseArgs(const QStringList& argv, Args& args, QString& problem) {
    static const QStringList withValue = {QStringLiteral("--dir"),      QStringLiteral("--list"),
                                          QStringLiteral("--cabinets"), QStringLiteral("--to"),
                                          QStringLiteral("--csv"),      QStringLiteral("--json")};
    static const QStringList plain = {QStringLiteral("--replace"), QStringLiteral("--in-place")};
    if (argv.isEmpty()) {
        problem = QStringLiteral("no command");
        return false;
    }
    args.command = argv[0];
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& a = argv[i];
        if (withValue.contains(a)) {
            if (i + 1 >= argv.size()) {
                problem = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            args.values[a] = argv[++i];
        } else if (plain.contains(a)) {
            args.flags << a;
        } else if (a.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else {
            args.positional << a;
        }
    }
    return true;
}

struct DataFiles {
    QString list;
    QString cabinets;
};

DataFiles SourceFiles(const Args& args) {
    const QString dir = args.values.value(QStringLiteral("--dir"), ExecutableDir());
    return {args.values.value(QStringLiteral("--list"), QDir(dir).filePath(QStringLiteral("zcamsl.dat"))),
            args.values.value(QStringLiteral("--cabinets"), QDir(dir).filePath(QStringLiteral("zcamkl.dat")))};
}

bool Load(const DataFiles& files, Catalogue& catalogue, qint64& tail, QString& error) {
    return ReadCameraFile(files.list, catalogue.cameras, tail, error) &&
           ReadCabinetFile(files.cabinets, catalogue.cabinets, error);
}

// Writes both data files as a pair; the camera list is private since it may hold passwords.
bool Store(const DataFiles& files, const Catalogue& catalogue, bool replace, QString& error) {
    return WriteCataloguePair(files.list, files.cabinets, catalogue, replace, error);
}

int List(const Args& args) {
    Catalogue c;
    qint64 tail = 0;
    QString error;
    if (!Load(SourceFiles(args), c, tail, error)) {
        return Fail(kExitFile, error);
    }
    QString out;
    const auto cameraLine = [&out](const CameraRecord::Bytes& r, int indent) {
        const CameraRecord rec = CameraRecord::FromBytes(r);
        out += QString(indent, QLatin1Char(' ')) +
               QStringLiteral("- %1  [CamID %2, every %3 s%4]  %5\n")
                   .arg(rec.Desc)
                   .arg(rec.CamID)
                   .arg(rec.Interval)
                   .arg(rec.UserID.isEmpty() ? QString() : QStringLiteral(", with user name and password"))
                   .arg(rec.URL);
    };
    for (std::size_t i = 0; i < c.cabinets.size(); ++i) {
        const int indent = 2 * c.cabinets[i].level;
        out += QString(indent, QLatin1Char(' ')) + QStringLiteral("%1 (cabinet %2)\n").arg(c.cabinets[i].name).arg(i);
        for (const CameraRecord::Bytes& r : c.cameras) {
            if (record::GetInt32(r, camera_offset::CabIndex) == static_cast<std::int32_t>(i)) {
                cameraLine(r, indent + 2);
            }
        }
    }
    bool headed = false;
    for (const CameraRecord::Bytes& r : c.cameras) {
        const std::int32_t cab = record::GetInt32(r, camera_offset::CabIndex);
        if (cab < 0 || static_cast<std::size_t>(cab) >= c.cabinets.size()) {
            if (!headed) {
                out += QStringLiteral("(in no cabinet)\n");
                headed = true;
            }
            cameraLine(r, 2);
        }
    }
    out += QStringLiteral("%1 cabinets, %2 cameras\n").arg(c.cabinets.size()).arg(c.cameras.size());
    std::fputs(out.toUtf8().constData(), stdout);
    return kExitOk;
}

int Export(const Args& args) {
    const bool csv = args.values.contains(QStringLiteral("--csv"));
    const bool json = args.values.contains(QStringLiteral("--json"));
    if (csv == json) {
        return Usage(QStringLiteral("export needs one of --csv FILE or --json FILE"));
    }
    const QString target = args.values.value(csv ? QStringLiteral("--csv") : QStringLiteral("--json"));
    Catalogue c;
    qint64 tail = 0;
    QString error;
    if (!Load(SourceFiles(args), c, tail, error)) {
        return Fail(kExitFile, error);
    }
    const QByteArray data = csv ? ExportCsv(c) : ExportJson(c);
    if (target == QLatin1String("-")) {
        std::fwrite(data.constData(), 1, static_cast<std::size_t>(data.size()), stdout);
        return kExitOk;
    }
    if (!WriteNewFile(target, data, platform::kPrivateFileMode, args.has("--replace"), error)) {
        return Fail(kExitFile, error);
    }
    std::printf("exported %zu cabinets and %zu cameras to %s\n", c.cabinets.size(), c.cameras.size(),
                qPrintable(target));
    return kExitOk;
}

int Import(const Args& args) {
    if (args.positional.size() != 1 || !args.values.contains(QStringLiteral("--to"))) {
        return Usage(QStringLiteral("import needs FILE and --to DIR"));
    }
    const QString source = args.positional[0];
    // Far above what 32,000 cameras take in either form; a longer file is refused before it is read.
    const platform::FileRead read = platform::ReadRegularFile(source, qint64{256} << 20);
    if (read.outcome != platform::ReadOutcome::Read) {
        return Fail(kExitFile, QStringLiteral("cannot read %1: %2").arg(source, read.reason));
    }
    const QByteArray& data = read.bytes;
    Catalogue c;
    QString error;
    const bool json = source.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) || data.trimmed().startsWith('{');
    if (!(json ? ImportJson(data, c, error) : ImportCsv(data, c, error))) {
        return Fail(kExitUsage, QStringLiteral("%1: %2; nothing was written").arg(source, error));
    }
    const QString dir = args.values.value(QStringLiteral("--to"));
    if (!QDir().mkpath(dir)) {
        return Fail(kExitFile, QStringLiteral("cannot make the folder %1").arg(dir));
    }
    const DataFiles target{QDir(dir).filePath(QStringLiteral("zcamsl.dat")),
                           QDir(dir).filePath(QStringLiteral("zcamkl.dat"))};
    if (!Store(target, c, args.has("--replace"), error)) {
        return Fail(kExitFile, error);
    }
    const CheckReport report = CheckCatalogue(c, 0);
    for (const QString& line : report.damage) {
        std::printf("warning: %s\n", qPrintable(line));
    }
    std::printf("imported %zu cabinets and %zu cameras into %s\n", c.cabinets.size(), c.cameras.size(),
                qPrintable(dir));
    return kExitOk;
}

int Check(const Args& args) {
    const DataFiles files = SourceFiles(args);
    Catalogue c;
    qint64 tail = 0;
    QString error;
    if (!Load(files, c, tail, error)) {
        return Fail(kExitFile, error);
    }
    const CheckReport report = CheckCatalogue(c, tail);
    for (const QString& line : report.damage) {
        std::printf("damaged: %s\n", qPrintable(line));
    }
    for (const QString& line : report.notes) {
        std::printf("note: %s\n", qPrintable(line));
    }
    std::printf("%s: %zu cameras, %s: %zu cabinets: %s\n", qPrintable(files.list), c.cameras.size(),
                qPrintable(files.cabinets), c.cabinets.size(),
                report.clean() ? "no damage found"
                               : qPrintable(QStringLiteral("%1 problems").arg(report.damage.size())));
    return report.clean() ? kExitOk : kExitDamaged;
}

int Repair(const Args& args) {
    const bool inPlace = args.has("--in-place");
    if (inPlace == args.values.contains(QStringLiteral("--to"))) {
        return Usage(QStringLiteral("repair needs one of --to DIR or --in-place"));
    }
    const DataFiles source = SourceFiles(args);
    Catalogue c;
    qint64 tail = 0;
    QString error;
    if (!Load(source, c, tail, error)) {
        return Fail(kExitFile, error);
    }
    QStringList log;
    int unnumbered = 0;
    const Catalogue repaired = RepairCatalogue(c, log, &unnumbered);
    if (unnumbered > 0) {
        return Fail(kExitDamaged, QStringLiteral("%1 of the %2 cameras cannot be given an identifier: a camera list "
                                                 "holds at most %3 (0..%4). Nothing was written; move cameras into "
                                                 "another set first.")
                                      .arg(unnumbered)
                                      .arg(c.cameras.size())
                                      .arg(CameraList::kIdRange)
                                      .arg(CameraList::kIdRange - 1));
    }
    if (tail != 0) {
        log.prepend(QStringLiteral("dropped %1 bytes after the last whole record").arg(tail));
    }
    DataFiles target = source;
    if (!inPlace) {
        const QString dir = args.values.value(QStringLiteral("--to"));
        if (!QDir().mkpath(dir)) {
            return Fail(kExitFile, QStringLiteral("cannot make the folder %1").arg(dir));
        }
        target = {QDir(dir).filePath(QStringLiteral("zcamsl.dat")), QDir(dir).filePath(QStringLiteral("zcamkl.dat"))};
        if (QFileInfo(target.list).canonicalFilePath() == QFileInfo(source.list).canonicalFilePath() &&
            !args.has("--replace")) {
            return Fail(kExitUsage, QStringLiteral("--to names the folder of the files themselves; use --in-place"));
        }
    }
    if (!Store(target, repaired, inPlace || args.has("--replace"), error)) {
        return Fail(kExitFile, error);
    }
    for (const QString& line : log) {
        std::printf("repaired: %s\n", qPrintable(line));
    }
    std::printf("%s\n", log.isEmpty() ? "nothing to repair; the files were written unchanged"
                                      : qPrintable(QStringLiteral("%1 repairs written to %2")
                                                       .arg(log.size())
                                                       .arg(QFileInfo(target.list).absolutePath())));
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Args args;
    QString problem;
    if (!ParseArgs(app.arguments().mid(1), args, problem)) {
        return Usage(problem);
    }
    if (args.command == QLatin1String("list")) {
        return List(args);
    }
    if (args.command == QLatin1String("export")) {
        return Export(args);
    }
    if (args.command == QLatin1String("import")) {
        return Import(args);
    }
    if (args.command == QLatin1String("check")) {
        return Check(args);
    }
    if (args.command == QLatin1String("repair")) {
        return Repair(args);
    }
    if (args.command == QLatin1String("help") || args.command == QLatin1String("--help")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    return Usage(QStringLiteral("unknown command %1").arg(args.command));
}
